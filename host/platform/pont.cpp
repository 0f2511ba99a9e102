#include "host/platform/pont.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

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
  // A long text argument (the sharing snapshot: megabytes) travels raw after
  // the JSON header and a NUL, which JSON.stringify never emits: it is neither
  // escaped here nor parsed again by the shell. The header names its key.
  const longueurBrute = 65536;
  const ecrire = (commande, args) => {
    const brut = args !== null && typeof args === 'object' && !Array.isArray(args)
      ? Object.keys(args).find((cle) => typeof args[cle] === 'string' && args[cle].length >= longueurBrute)
      : undefined;
    if (brut === undefined) return JSON.stringify({ jeton, commande, arguments: args });
    const { [brut]: texte, ...reste } = args;
    return JSON.stringify({ jeton, commande, arguments: reste, brut }) + '\u0000' + texte;
  };
  const invoke = (commande, args) => {
    let message;
    try {
      message = ecrire(String(commande), args === undefined ? {} : args);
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

// The call as the script writes it: the JSON header alone, or the header, a
// NUL and the raw text of the argument the header's "brut" names. Anything
// else is discarded, and so refused.
Json lire_appel(std::string_view message) {
  const auto nul = message.find('\0');
  Json appel = Json::parse(message.substr(0, nul), nullptr, false);
  if (nul == std::string_view::npos || !appel.is_object()) return appel;
  const Json brut = appel.value("brut", Json());
  if (!brut.is_string() || !appel.value("arguments", Json()).is_object())
    return Json(Json::value_t::discarded);
  appel["arguments"][brut.get<std::string>()] = std::string(message.substr(nul + 1));
  return appel;
}

gboolean recevoir(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reponse,
                  gpointer donnees) {
  const auto* pont = static_cast<const Pont*>(donnees);
  const char* adresse = webkit_web_view_get_uri(pont->vue);
  // As bytes: the raw text may hold a NUL of its own.
  const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> octets(
      jsc_value_to_string_as_bytes(message), &g_bytes_unref);
  gsize taille = 0;
  const auto* texte = static_cast<const char*>(g_bytes_get_data(octets.get(), &taille));
  Json appel = lire_appel(std::string_view(texte ? texte : "", texte ? taille : 0));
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
