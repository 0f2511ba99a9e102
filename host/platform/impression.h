// Printing from the window. WebKitGTK lays a printed page out on the page
// setup GTK gives it and ignores the page's own `@page { size: … }`, so the
// page tells the window the document's orientation just before it prints,
// and the print dialog opens on an A4 page in that orientation.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace talmor::host {

// The script channel the page posts the orientation to ("landscape" or
// "portrait"; anything else means portrait) and waits on before printing.
inline constexpr const char* canal_impression = "talmorImpression";

// A4 in the orientation the page named: true for "landscape" only.
bool impression_paysage(std::string_view orientation);

// A new page setup whose pages are A4 in that orientation; the caller owns it.
GtkPageSetup* mise_en_page_a4(bool paysage);

// Listens on the channel and gives every print the window starts the page
// setup of the orientation last announced (portrait when none was); an
// announcement serves one print only.
void installer_impression(WebKitWebView* vue);

}  // namespace talmor::host
