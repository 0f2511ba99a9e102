// The command bridge: a script at document start gives the page
// `window.__TALMOR__` (`invoke` and `core.invoke`), whose calls travel as
// script messages with a reply to the shell's invoke handler.
#pragma once

#include <webkit2/webkit2.h>

#include "host/platform/coquille.h"

namespace talmor::host {

void installer_pont(WebKitWebView* vue, ConstructeurApplication& constructeur);

}  // namespace talmor::host
