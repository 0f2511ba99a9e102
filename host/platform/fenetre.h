// Window "main" and its web view, for the shell and for the window tests.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/platform/coquille.h"

namespace talmor::host {

struct FenetrePrincipale {
  GtkWidget* fenetre = nullptr;
  WebKitWebView* vue = nullptr;
};

// GTK must be initialised. The page starts loading at once; the window is
// shown. `constructeur` and `contexte` must outlive the window.
FenetrePrincipale ouvrir_fenetre_principale(ConstructeurApplication& constructeur,
                                            const ContexteApplication& contexte);

}  // namespace talmor::host
