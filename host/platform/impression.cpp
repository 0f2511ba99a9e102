#include "host/platform/impression.h"

#include <memory>
#include <string>

namespace talmor::host {

namespace {

struct Impression {
  bool paysage = false;
};

// Answered once the orientation is kept: the page prints only then, since a
// message without a reply may reach the window after the print it announces.
gboolean recevoir_orientation(WebKitUserContentManager*, JSCValue* message,
                              WebKitScriptMessageReply* reponse, gpointer donnees) {
  auto* impression = static_cast<Impression*>(donnees);
  const std::unique_ptr<char, decltype(&g_free)> texte(
      jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr, &g_free);
  impression->paysage = texte && impression_paysage(texte.get());
  JSCValue* accord = jsc_value_new_boolean(jsc_value_get_context(message), TRUE);
  webkit_script_message_reply_return_value(reponse, accord);
  g_object_unref(accord);
  return TRUE;
}

// Runs before the print dialog, which opens on these settings and lets the
// user change them.
gboolean preparer(WebKitWebView*, WebKitPrintOperation* operation, gpointer donnees) {
  auto* impression = static_cast<Impression*>(donnees);
  GtkPageSetup* mise_en_page = mise_en_page_a4(impression->paysage);
  webkit_print_operation_set_page_setup(operation, mise_en_page);
  GtkPrintSettings* reglages = webkit_print_operation_get_print_settings(operation);
  reglages = reglages ? gtk_print_settings_copy(reglages) : gtk_print_settings_new();
  gtk_print_settings_set_paper_size(reglages, gtk_page_setup_get_paper_size(mise_en_page));
  gtk_print_settings_set_orientation(reglages, gtk_page_setup_get_orientation(mise_en_page));
  webkit_print_operation_set_print_settings(operation, reglages);
  g_object_unref(reglages);
  g_object_unref(mise_en_page);
  impression->paysage = false;
  return FALSE;
}

}  // namespace

bool impression_paysage(std::string_view orientation) { return orientation == "landscape"; }

GtkPageSetup* mise_en_page_a4(bool paysage) {
  // Landscape as a sheet 297 mm wide rather than A4 turned: WebKitGTK turns the
  // drawing of a landscape page setup a second time and leaves the page blank.
  GtkPaperSize* papier =
      paysage ? gtk_paper_size_new_custom("iso_a4_paysage", "A4 paysage", 297, 210, GTK_UNIT_MM)
              : gtk_paper_size_new(GTK_PAPER_NAME_A4);
  GtkPageSetup* mise_en_page = gtk_page_setup_new();
  gtk_page_setup_set_paper_size_and_default_margins(mise_en_page, papier);
  gtk_paper_size_free(papier);
  gtk_page_setup_set_orientation(mise_en_page, GTK_PAGE_ORIENTATION_PORTRAIT);
  return mise_en_page;
}

void installer_impression(WebKitWebView* vue) {
  auto* impression = new Impression;
  g_object_set_data_full(G_OBJECT(vue), "talmor-impression", impression,
                         [](gpointer p) { delete static_cast<Impression*>(p); });
  WebKitUserContentManager* gestionnaire = webkit_web_view_get_user_content_manager(vue);
  const std::string signal = std::string("script-message-with-reply-received::") + canal_impression;
  g_signal_connect(gestionnaire, signal.c_str(), G_CALLBACK(recevoir_orientation), impression);
  webkit_user_content_manager_register_script_message_handler_with_reply(gestionnaire,
                                                                         canal_impression, nullptr);
  g_signal_connect(vue, "print", G_CALLBACK(preparer), impression);
}

}  // namespace talmor::host
