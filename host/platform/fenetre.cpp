#include "host/platform/fenetre.h"

#include <glib-unix.h>
#include <libsoup/soup.h>

#include <memory>
#include <optional>
#include <string>

#include "host/liens/navigation.h"
#include "host/platform/copie_unique.h"
#include "host/platform/dossiers.h"
#include "host/platform/impression.h"
#include "host/platform/pont.h"
#include "host/ressources/resolution.h"

namespace talmor::host {

namespace {

const std::string prefixe_application = std::string(origine_contenu) + "/";

// Serves every request of the page's own scheme from the embedded table.
struct Service {
  RessourcesIntegrees table;
  std::optional<std::string> politique;
};

void servir(WebKitURISchemeRequest* requete, gpointer donnees) {
  const auto* service = static_cast<const Service*>(donnees);
  const std::string_view adresse = webkit_uri_scheme_request_get_uri(requete);
  if (adresse != origine_contenu && !adresse.starts_with(prefixe_application)) {
    GError* erreur =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "Origine refusée");
    webkit_uri_scheme_request_finish_error(requete, erreur);
    g_error_free(erreur);
    return;
  }
  auto* reponse_http = new ReponseHttp(
      servir_ressource(service->table, service->politique, origine_contenu, adresse));
  // The body's bytes stay with the answer until the stream lets them go.
  GBytes* octets = g_bytes_new_with_free_func(
      reponse_http->corps.data(), reponse_http->corps.size(),
      [](gpointer p) { delete static_cast<ReponseHttp*>(p); }, reponse_http);
  GInputStream* flux = g_memory_input_stream_new_from_bytes(octets);
  WebKitURISchemeResponse* reponse =
      webkit_uri_scheme_response_new(flux, static_cast<gint64>(reponse_http->corps.size()));
  webkit_uri_scheme_response_set_status(reponse, reponse_http->statut, nullptr);
  SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [nom, valeur] : reponse_http->entetes) {
    if (nom == "Content-Type") webkit_uri_scheme_response_set_content_type(reponse, valeur.c_str());
    soup_message_headers_append(entetes, nom.c_str(), valeur.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reponse, entetes);
  webkit_uri_scheme_request_finish_with_response(requete, reponse);
  g_object_unref(reponse);
  g_object_unref(flux);
  g_bytes_unref(octets);
}

// The command bridge answers the program's page only; new windows are refused.
gboolean decider(WebKitWebView* vue, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                 gpointer donnees) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* navigation = static_cast<Navigation*>(donnees);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* adresse = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && adresse) {
    const char* courante = webkit_web_view_get_uri(vue);
    if (navigation_permise(*navigation, adresse,
                           courante ? std::optional<std::string_view>(courante) : std::nullopt)) {
      return FALSE;
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Cancelled loads and refused navigations are not failures of the owner's page.
gboolean echec_chargement(WebKitWebView* vue, WebKitLoadEvent, char* adresse, GError* erreur,
                          gpointer donnees) {
  const auto* navigation = static_cast<const Navigation*>(donnees);
  if (!adresse || !remplacer_par_page_injoignable(*navigation, adresse) ||
      erreur->domain == WEBKIT_POLICY_ERROR ||
      g_error_matches(erreur, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
    return FALSE;
  }
  webkit_web_view_load_uri(vue, navigation->page_injoignable.c_str());
  return TRUE;
}

// The page's IndexedDB and storage live in the folder named after the
// identifier; without a data folder the web view keeps its own default.
std::optional<std::filesystem::path> dossier_donnees_page(
    const ConfigurationBureau& configuration) {
  if (auto racine = dossier_donnees_locales()) return *racine / configuration.identifiant;
  return std::nullopt;
}

WebKitWebContext* creer_contexte_web(const ContexteApplication& contexte) {
  WebKitWebsiteDataManager* donnees = nullptr;
  if (auto dossier = dossier_donnees_page(contexte.configuration)) {
    const auto cache = *dossier / "cache";
    donnees = webkit_website_data_manager_new("base-data-directory", dossier->c_str(),
                                              "base-cache-directory", cache.c_str(), nullptr);
  }
  WebKitWebContext* web = donnees ? webkit_web_context_new_with_website_data_manager(donnees)
                                  : webkit_web_context_new();
  if (donnees) g_object_unref(donnees);

  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(web);
  const std::string schema(schema_contenu);
  webkit_security_manager_register_uri_scheme_as_secure(securite, schema.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema.c_str());
  auto* service = new Service{contexte.ressources, contexte.configuration.politique_securite};
  webkit_web_context_register_uri_scheme(web, schema.c_str(), &servir, service,
                                         [](gpointer p) { delete static_cast<Service*>(p); });
  return web;
}

// The window icon: the largest PNG icon of the table at the system's
// large-icon size; none when the table has none.
GdkPixbuf* charger_icone(const RessourcesIntegrees& table) {
  const auto octets = lire_ressource_integree(table, "/icon-256.png");
  if (!octets) return nullptr;
  int largeur = 0, hauteur = 0;
  gtk_icon_size_lookup(GTK_ICON_SIZE_DIALOG, &largeur, &hauteur);
  const auto [l, h] = taille_icone_defaut(largeur, hauteur);
  GdkPixbufLoader* lecteur = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_set_size(lecteur, l, h);
  GdkPixbuf* icone = nullptr;
  if (gdk_pixbuf_loader_write(lecteur, reinterpret_cast<const guchar*>(octets->data()),
                              octets->size(), nullptr) &&
      gdk_pixbuf_loader_close(lecteur, nullptr)) {
    icone = gdk_pixbuf_loader_get_pixbuf(lecteur);
    if (icone) g_object_ref(icone);
  }
  g_object_unref(lecteur);
  return icone;
}

}  // namespace

FenetrePrincipale ouvrir_fenetre_principale(ConstructeurApplication& constructeur,
                                            const ContexteApplication& contexte) {
  const FenetreBureau& reglages = contexte.configuration.fenetres.front();
  FenetrePrincipale principale;
  principale.fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* fenetre = GTK_WINDOW(principale.fenetre);
  gtk_widget_set_name(principale.fenetre, reglages.libelle.c_str());
  gtk_window_set_title(fenetre, reglages.titre.c_str());
  gtk_window_set_default_size(fenetre, reglages.largeur, reglages.hauteur);
  GdkGeometry minimum{};
  minimum.min_width = reglages.largeur_min;
  minimum.min_height = reglages.hauteur_min;
  gtk_window_set_geometry_hints(fenetre, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  if (GdkPixbuf* icone = charger_icone(contexte.ressources)) {
    gtk_window_set_icon(fenetre, icone);
    g_object_unref(icone);
  }

  WebKitWebContext* web = creer_contexte_web(contexte);
  principale.vue = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, nullptr));
  g_object_unref(web);
  auto* navigation = new Navigation{
      {}, prefixe_application + reglages.contenu + "?poste-patron-injoignable=1"};
  g_object_set_data_full(G_OBJECT(principale.vue), "talmor-navigation", navigation,
                         [](gpointer p) { delete static_cast<Navigation*>(p); });
  g_signal_connect(principale.vue, "decide-policy", G_CALLBACK(decider), navigation);
  g_signal_connect(principale.vue, "load-failed", G_CALLBACK(echec_chargement), navigation);
  WebKitSettings* reglages_vue = webkit_web_view_get_settings(principale.vue);
  // The owner's page tells by this mark that it shows in the program's window,
  // so it can offer the way back to the program's own page.
  webkit_settings_set_user_agent_with_application_details(
      reglages_vue, "TalmorBureau", contexte.configuration.version.c_str());
  // The window never goes back to a page it left. Kept in the back/forward
  // cache, such a page stays frozen with its database work unfinished, and
  // the next page's opening of the same database waits behind it.
  webkit_settings_set_enable_page_cache(reglages_vue, FALSE);
  installer_pont(principale.vue, constructeur);
  installer_impression(principale.vue);
  gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(principale.vue));

  webkit_web_view_load_uri(principale.vue, (prefixe_application + reglages.contenu).c_str());
  gtk_widget_show_all(principale.fenetre);
  return principale;
}

Resultat<FinExecution> executer_application(ConstructeurApplication& constructeur,
                                            const ContexteApplication& contexte) {
  if (!gtk_init_check(nullptr, nullptr)) {
    return Erreur{"impossible d'ouvrir l'affichage graphique"};
  }
  // Taken before the web view opens the folder, and held until the process ends.
  std::optional<CopiePrincipale> copie;
  if (auto dossier = dossier_donnees_page(contexte.configuration)) {
    auto reservation = reserver_dossier_donnees(*dossier);
    if (!reservation.ok()) return Erreur{reservation.erreur()};
    auto issue = std::move(reservation).valeur();
    if (const auto* autre = std::get_if<AutreCopieOuverte>(&issue)) {
      return autre->au_premier_plan ? FinExecution::deja_ouverte_au_premier_plan
                                    : FinExecution::deja_ouverte;
    }
    copie.emplace(std::get<CopiePrincipale>(std::move(issue)));
  }

  const FenetrePrincipale principale = ouvrir_fenetre_principale(constructeur, contexte);
  g_signal_connect(principale.fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  struct Veille {
    const CopiePrincipale& copie;
    GtkWindow* fenetre;
  };
  std::optional<Veille> veille;
  guint source = 0;
  if (copie && copie->ecoute() >= 0) {
    veille.emplace(Veille{*copie, GTK_WINDOW(principale.fenetre)});
    source = g_unix_fd_add(
        copie->ecoute(), G_IO_IN,
        [](gint, GIOCondition, gpointer p) -> gboolean {
          const auto* veille = static_cast<const Veille*>(p);
          veille->copie.servir_demandes([veille] {
            gtk_window_present(veille->fenetre);
            // The later start is told the window came forward: the raise and
            // the focus reach the display first, not on the loop's next turn.
            gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(veille->fenetre)));
          });
          return G_SOURCE_CONTINUE;
        },
        &*veille);
  }
  gtk_main();
  if (source != 0) g_source_remove(source);
  return FinExecution::fenetre_fermee;
}

}  // namespace talmor::host
