#include "host/platform/pont.h"

#include <array>
#include <memory>
#include <string>

#include "commun/platform/alea.h"
#include "host/liens/navigation.h"
#include "host/platform/fenetre.h"

namespace talmor::host {

namespace {

constexpr const char* nom_canal = "talmor";

// Only the top frame gets the script, and only it knows the token the
// shell checks: a frame cannot call commands by posting to the channel.
constexpr std::string_view script_pont = R"JS((() => {
  'use strict';
  const canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.talmor;
  // The owner's computer's page may show in this window: it gets nothing.
  if (!canal || window !== window.top || location.protocol !== 'talmor:') return;
  const poster = canal.postMessage.bind(canal);
  const jeton = '@JETON@';
  const texteErreur = (e) => (e && typeof e.message === 'string' ? e.message : String(e));
  const invoke = (commande, args) => {
    let message;
    try {
      message = JSON.stringify({ jeton, commande: String(commande), arguments: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(texteErreur(e));
    }
    return poster(message).then(
      (reponse) => JSON.parse(reponse),
      (e) => Promise.reject(texteErreur(e)),
    );
  };
  const talmor = Object.freeze({ invoke, core: Object.freeze({ invoke }) });
  Object.defineProperty(window, '__TALMOR__', { value: talmor });
})();)JS";

struct Pont {
  WebKitWebView* vue;
  ConstructeurApplication* constructeur;
  std::string jeton;
};

// One pending reply: answered once, on the main loop, whatever thread
// produced the answer.
struct ReponseEnAttente {
  WebKitScriptMessageReply* reponse;
  JSCContext* contexte;
  Reponse valeur;
};

gboolean envoyer_reponse(gpointer donnees) {
  std::unique_ptr<ReponseEnAttente> attente(static_cast<ReponseEnAttente*>(donnees));
  if (attente->valeur.rejet) {
    webkit_script_message_reply_return_error_message(
        attente->reponse, attente->valeur.valeur.get<std::string>().c_str());
  } else {
    JSCValue* texte =
        jsc_value_new_string(attente->contexte, attente->valeur.valeur.dump().c_str());
    webkit_script_message_reply_return_value(attente->reponse, texte);
    g_object_unref(texte);
  }
  webkit_script_message_reply_unref(attente->reponse);
  g_object_unref(attente->contexte);
  return G_SOURCE_REMOVE;
}

Repondeur repondeur(WebKitScriptMessageReply* reponse, JSCContext* contexte) {
  webkit_script_message_reply_ref(reponse);
  g_object_ref(contexte);
  return [reponse, contexte](Reponse valeur) {
    g_main_context_invoke(nullptr, &envoyer_reponse,
                          new ReponseEnAttente{reponse, contexte, std::move(valeur)});
  };
}

gboolean recevoir(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reponse,
                  gpointer donnees) {
  const auto* pont = static_cast<const Pont*>(donnees);
  const char* adresse = webkit_web_view_get_uri(pont->vue);
  Json appel = Json::parse(
      std::unique_ptr<char, decltype(&g_free)>(jsc_value_to_string(message), &g_free).get(),
      nullptr, false);
  if (!adresse || !adresse_de_l_application(adresse) || !appel.is_object() ||
      appel.value("jeton", Json()) != Json(pont->jeton) ||
      !appel.value("commande", Json()).is_string()) {
    webkit_script_message_reply_return_error_message(reponse,
                                                     "Appel refusé : origine non autorisée");
    return TRUE;
  }
  pont->constructeur->gestionnaire_invocation(
      {appel["commande"].get<std::string>(), std::move(appel["arguments"]),
       repondeur(reponse, jsc_value_get_context(message)), &pont->constructeur->app});
  return TRUE;
}

}  // namespace

void installer_pont(WebKitWebView* vue, ConstructeurApplication& constructeur) {
  auto* pont = new Pont{vue, &constructeur, commun::hex_aleatoire(16)};
  g_object_set_data_full(G_OBJECT(vue), "talmor-pont", pont,
                         [](gpointer p) { delete static_cast<Pont*>(p); });

  WebKitUserContentManager* gestionnaire = webkit_web_view_get_user_content_manager(vue);
  webkit_user_content_manager_register_script_message_handler_with_reply(gestionnaire, nom_canal,
                                                                         nullptr);
  g_signal_connect(gestionnaire, "script-message-with-reply-received::talmor", G_CALLBACK(recevoir),
                   pont);

  std::string source(script_pont);
  source.replace(source.find("@JETON@"), 7, pont->jeton);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(gestionnaire, script);
  webkit_user_script_unref(script);
}

}  // namespace talmor::host
