/*
 * Gives the top-frame page of a view a command bridge and carries its calls to the shell.
 * installer_pont creates a random token and puts it into a script that runs at document start; the
 * script wraps each call in a JSON header that carries the token. recevoir checks each message on
 * the channel against the view's current address and that token. It joins a long text argument
 * that arrives in pieces, using the per-view Pont, and passes the command, its arguments and a
 * reply callback to the constructor's invoke handler. The callback moves each answer to the main
 * loop, where envoyer_reponse sends it back to the script.
 */
#include "host/platform/pont.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "commun/platform/alea.h"
#include "host/liens/navigation.h"
#include "host/platform/fenetre.h"

namespace talmor::host {

namespace {

// This name is registered as the handler. It must match both the detailed signal "::talmor" below
// and window.webkit.messageHandlers.talmor in the script, or messages never reach recevoir.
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
  // escaped here nor parsed again by the shell. The header names its key. It
  // goes in pieces, each its own message once the shell took the one before:
  // one message of megabytes holds both main threads for a long while.
  const longueurBrute = 65536;
  const longueurPiece = 1 << 19;
  const decouper = (texte) => {
    const pieces = [];
    for (let debut = 0; debut < texte.length;) {
      let fin = Math.min(debut + longueurPiece, texte.length);
      const code = texte.charCodeAt(fin - 1);
      if (fin < texte.length && code >= 0xd800 && code <= 0xdbff) fin -= 1;  // a surrogate pair stays whole
      pieces.push(texte.slice(debut, fin));
      debut = fin;
    }
    return pieces;
  };
  const ecrire = (commande, args) => {
    const brut = args !== null && typeof args === 'object' && !Array.isArray(args)
      ? Object.keys(args).find((cle) => typeof args[cle] === 'string' && args[cle].length >= longueurBrute)
      : undefined;
    if (brut === undefined) return [JSON.stringify({ jeton, commande, arguments: args })];
    const { [brut]: texte, ...reste } = args;
    const pieces = decouper(texte);
    const derniere = pieces.pop();
    return [
      ...pieces.map((piece, rang) => JSON.stringify({ jeton, piece: rang }) + '\u0000' + piece),
      JSON.stringify({ jeton, commande, arguments: reste, brut, pieces: pieces.length }) + '\u0000' + derniere,
    ];
  };
  // Calls leave in the order they were made, a long one's pieces included.
  let file = Promise.resolve();
  let enFile = 0;
  const envoyer = (messages) => {
    if (enFile === 0 && messages.length === 1) return poster(messages[0]);
    enFile += 1;
    const postee = file.then(async () => {
      for (const message of messages.slice(0, -1)) await poster(message);
      return { reponse: poster(messages[messages.length - 1]) };
    });
    file = postee.then(() => undefined, () => undefined).then(() => { enFile -= 1; });
    return postee.then(({ reponse }) => reponse);
  };
  const invoke = (commande, args) => {
    let messages;
    try {
      messages = ecrire(String(commande), args === undefined ? {} : args);
    } catch (e) {
      return Promise.reject(texteErreur(e));
    }
    return envoyer(messages).then(
      (reponse) => JSON.parse(reponse),
      (e) => Promise.reject(texteErreur(e)),
    );
  };
  const talmor = Object.freeze({ invoke, core: Object.freeze({ invoke }) });
  Object.defineProperty(window, '__TALMOR__', { value: talmor });
})();)JS";

// Per-view state shared by installer_pont and every recevoir call. The view owns it through
// g_object_set_data_full, which deletes it when the view drops that data.
struct Pont {
  WebKitWebView* vue;
  ConstructeurApplication* constructeur;
  // Every header must carry exactly this string, or the message is refused before any state
  // changes.
  std::string jeton;
  // The pieces of a long text received so far, kept for the call that ends it.
  std::string texte_long;
  // Number of pieces appended so far. The next piece's index must equal it, and so must the final
  // header's "pieces" field. For a text cut into three, pieces 0 and 1 bring it to 2 and the final
  // header says 2.
  std::size_t pieces = 0;
};

// One pending reply: answered once, on the main loop, whatever thread
// produced the answer.
struct ReponseEnAttente {
  WebKitScriptMessageReply* reponse;
  JSCContext* contexte;
  Reponse valeur;
};

// Runs on the main loop and takes ownership of the pending answer. A rejection's value is read as
// a string and sent as the error message. Any other value is serialized with dump() and sent as a
// JS string, which the script's invoke turns back into a value with JSON.parse. It then drops the
// two references taken in repondeur.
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
  // Once queued, the source runs a single time, matching the single answer.
  return G_SOURCE_REMOVE;
}

// Takes references on the reply and the context so they outlive recevoir's return. The returned
// callable may run on any thread: g_main_context_invoke on the default context hands the answer to
// envoyer_reponse, which releases one pair of references per call.
Repondeur repondeur(WebKitScriptMessageReply* reponse, JSCContext* contexte) {
  webkit_script_message_reply_ref(reponse);
  g_object_ref(contexte);
  return [reponse, contexte](Reponse valeur) {
    g_main_context_invoke(nullptr, &envoyer_reponse,
                          new ReponseEnAttente{reponse, contexte, std::move(valeur)});
  };
}

// A message as the script writes it: the JSON header alone, or the header, a
// NUL and a raw text (a piece of a long text argument, or its last one).
struct Message {
  Json entete;
  std::optional<std::string_view> brut;
};

// Splits at the first NUL. JSON.stringify never emits a raw NUL, so later NULs belong to the raw
// text. The header is parsed with exceptions off, so malformed JSON yields a non-object that
// recevoir refuses. For example, "{…}\0abc" gives the header "{…}" and the raw text "abc"; with no
// NUL, brut is empty.
Message lire_message(std::string_view texte) {
  const auto nul = texte.find('\0');
  Json entete = Json::parse(texte.substr(0, nul), nullptr, false);
  if (nul == std::string_view::npos) return {std::move(entete), std::nullopt};
  return {std::move(entete), texte.substr(nul + 1)};
}

void refuser(WebKitScriptMessageReply* reponse, const char* texte) {
  webkit_script_message_reply_return_error_message(reponse, texte);
}

// Sets the long text argument from the pieces kept and the last one; false
// when the header names no key or a piece is missing.
bool completer_texte_long(Pont& pont, Json& appel, std::string_view derniere) {
  // The kept text is moved out and the member cleared, and the count is reset with exchange.
  // Whatever happens below, the next long text starts from nothing.
  std::string texte = std::move(pont.texte_long);
  const std::size_t recues = std::exchange(pont.pieces, 0);
  pont.texte_long.clear();
  const Json cle = appel.value("brut", Json());
  // The final header must name a string key, hold an object of arguments and report exactly the
  // number of pieces received. A text sent in a single message reports 0.
  if (!cle.is_string() || !appel.value("arguments", Json()).is_object() ||
      appel.value("pieces", Json()) != Json(recues))
    return false;
  texte.append(derniere);
  // The script removed this key from the arguments it sent, so the joined text is the only value
  // under it.
  appel["arguments"][cle.get<std::string>()] = std::move(texte);
  return true;
}

// Returns TRUE on every path, telling WebKit the reply is handled, either at once or later through
// the Repondeur.
gboolean recevoir(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reponse,
                  gpointer donnees) {
  auto* pont = static_cast<Pont*>(donnees);
  // The address is read per message, so a page the view has navigated to since is checked too,
  // even if it knows the token.
  const char* adresse = webkit_web_view_get_uri(pont->vue);
  // As bytes: the raw text may hold a NUL of its own.
  const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> octets(
      jsc_value_to_string_as_bytes(message), &g_bytes_unref);
  gsize taille = 0;
  const auto* texte = static_cast<const char*>(g_bytes_get_data(octets.get(), &taille));
  // A null data pointer becomes an empty view, which parses to a non-object and is refused.
  auto [appel, brut] = lire_message(std::string_view(texte ? texte : "", texte ? taille : 0));
  if (!adresse || !adresse_de_l_application(adresse) || !appel.is_object() ||
      appel.value("jeton", Json()) != Json(pont->jeton)) {
    refuser(reponse, "Appel refusé : origine non autorisée");
    return TRUE;
  }
  // Only intermediate pieces carry a "piece" index; the final message has raw text but no index.
  if (brut && appel.contains("piece")) {
    // A piece comes after the one before it, or starts a new long text.
    if (appel["piece"] == Json(0)) {
      pont->texte_long.clear();
      pont->pieces = 0;
    }
    // A skipped, repeated or non-numeric index drops the whole text. For example, after pieces 0
    // and 1 a piece numbered 3 fails because the count is 2.
    if (appel["piece"] != Json(pont->pieces)) {
      pont->texte_long.clear();
      pont->pieces = 0;
      refuser(reponse, "Appel refusé : texte incomplet");
      return TRUE;
    }
    pont->texte_long.append(*brut);
    ++pont->pieces;
    // Answering null resolves the script's awaited poster, which only then sends the next piece.
    JSCValue* rien = jsc_value_new_null(jsc_value_get_context(message));
    webkit_script_message_reply_return_value(reponse, rien);
    g_object_unref(rien);
    return TRUE;
  }
  // A header without a string command gets the same refusal text as a bad origin.
  if (!appel.value("commande", Json()).is_string()) {
    refuser(reponse, "Appel refusé : origine non autorisée");
    return TRUE;
  }
  // Only messages with raw text go through joining; others carry all their arguments in the JSON.
  if (brut && !completer_texte_long(*pont, appel, *brut)) {
    refuser(reponse, "Appel refusé : texte incomplet");
    return TRUE;
  }
  // The answer may come later and from another thread; the Repondeur moves it back to the main
  // loop.
  pont->constructeur->gestionnaire_invocation(
      {appel["commande"].get<std::string>(), std::move(appel["arguments"]),
       repondeur(reponse, jsc_value_get_context(message)), &pont->constructeur->app});
  return TRUE;
}

}  // namespace

// The document-start script only applies to documents loaded after it is added.
void installer_pont(WebKitWebView* vue, ConstructeurApplication& constructeur) {
  auto* pont = new Pont{vue, &constructeur, commun::hex_aleatoire(16)};
  g_object_set_data_full(G_OBJECT(vue), "talmor-pont", pont,
                         [](gpointer p) { delete static_cast<Pont*>(p); });

  WebKitUserContentManager* gestionnaire = webkit_web_view_get_user_content_manager(vue);
  // A null world name means the default script world, the one the page's own scripts share. The
  // script therefore freezes its object and defines it as a non-writable property.
  webkit_user_content_manager_register_script_message_handler_with_reply(gestionnaire, nom_canal,
                                                                         nullptr);
  g_signal_connect(gestionnaire, "script-message-with-reply-received::talmor", G_CALLBACK(recevoir),
                   pont);

  std::string source(script_pont);
  // Replaces the 7-character placeholder with this view's own token.
  source.replace(source.find("@JETON@"), 7, pont->jeton);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(gestionnaire, script);
  webkit_user_script_unref(script);
}

}  // namespace talmor::host
