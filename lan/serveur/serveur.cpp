#include "lan/serveur/serveur.h"

#include <algorithm>
#include <barrier>
#include <chrono>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "lan/platform/evenements.h"
#include "lan/serveur/ouvriers.h"
#include "lan/serveur/places_connexions.h"
#include "lan/serveur/registre_connexions.h"

namespace talmor::lan {
namespace {

using HorlogeMonotone = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint64_t cle_ecoute = 0;
// Each waiting connection wakes one loop only.
constexpr unsigned interet_ecoute = plateforme::interet_lecture | plateforme::interet_exclusif;
constexpr auto pause_apres_erreur = milliseconds(60);
// How long a served connection may keep sending before it is closed:
// closing with unread bytes would reset it and could destroy the answer.
constexpr auto drainage = milliseconds(500);
// Descriptors left for files, discovery and the rest of the owner's program.
constexpr std::size_t descripteurs_reserves = 128;
constexpr std::size_t connexions_minimum = 16;
// Accepts in a row before the loop turns to the connections it has.
constexpr int acceptations_par_tour = 64;

// What a worker hands back for one connection.
struct Retour {
  std::uint64_t numero = 0;
  std::optional<ReponseHttp> reponse;
};

// The workers' way back to the loop.
struct Boite {
  explicit Boite(plateforme::Scrutateur& s) : scrutateur(s) {}
  void deposer(Retour retour) {
    {
      std::lock_guard garde(verrou);
      retours.push_back(std::move(retour));
    }
    scrutateur.reveiller();
  }
  std::mutex verrou;
  std::vector<Retour> retours;
  plateforme::Scrutateur& scrutateur;
};

// The connections asked for, within what the process's descriptors allow.
std::size_t connexions_permises(std::size_t voulues) {
  const std::size_t descripteurs = plateforme::elargir_limite_descripteurs();
  const std::size_t disponibles = descripteurs > descripteurs_reserves + connexions_minimum
                                      ? descripteurs - descripteurs_reserves
                                      : connexions_minimum;
  return std::max<std::size_t>(1, std::min(voulues, disponibles));
}

// The threads every loop hands work to. The workers are destroyed first:
// they hand answers to the sync lane.
struct Equipes {
  explicit Equipes(std::size_t nombre_ouvriers) : synchronisation(1), ouvriers(nombre_ouvriers) {}
  Ouvriers synchronisation;
  Ouvriers ouvriers;
};

// Syncs wait one after the other on their own lane: a sync covers every
// write appended before it, so those queued behind it cost little.
void synchroniser_puis_rendre(Ouvriers& synchronisation, std::shared_ptr<Boite> boite,
                              Retour retour) {
  synchronisation.confier([boite = std::move(boite), retour = std::move(retour)]() mutable {
    try {
      std::exchange(retour.reponse->avant_envoi, {})(*retour.reponse);
    } catch (...) {
      retour.reponse.reset();
    }
    boite->deposer(std::move(retour));
  });
}

enum class Envoi { fini, en_attente, echec };

// Sends what the peer takes now of the header and the body's pieces, all
// in one call while the system takes them.
Envoi envoyer_reste(Connexion& c) {
  for (;;) {
    std::vector<std::string_view> reste;
    std::size_t passe = c.envoye;
    auto ajouter = [&](std::string_view morceau) {
      if (passe >= morceau.size()) {
        passe -= morceau.size();
        return;
      }
      reste.push_back(morceau.substr(passe));
      passe = 0;
    };
    ajouter(c.entete);
    ajouter(c.corps);
    for (const auto& morceau : c.suite) ajouter(*morceau);
    if (reste.empty()) return Envoi::fini;
    const long n = plateforme::envoyer_sans_attendre(c.socket, reste);
    if (n < 0) return Envoi::echec;
    if (n == 0) return Envoi::en_attente;
    c.envoye += static_cast<std::size_t>(n);
  }
}

class Boucle {
 public:
  // One of the loops sharing the listener and the places.
  Boucle(const plateforme::Socket& ecoute, plateforme::Scrutateur& scrutateur, Equipes& equipes,
         PlacesConnexions& places, std::shared_ptr<DonneesVerrouillees> donnees,
         std::shared_ptr<const ConfigurationServeur> config)
      : ecoute_(ecoute),
        scrutateur_(&scrutateur),
        boite_(std::make_shared<Boite>(scrutateur)),
        donnees_(std::move(donnees)),
        config_(std::move(config)),
        places_(&places),
        rang_(places.inscrire_boucle([&scrutateur] { scrutateur.reveiller(); })),
        equipes_(&equipes) {}

  void tourner(const VieServeur& vie) {
    if (!scrutateur_->surveiller(ecoute_, cle_ecoute, interet_ecoute)) return;
    std::vector<plateforme::Evenement> evenements;
    while (vie.continuer()) {
      scrutateur_->attendre(evenements, delai_attente(HorlogeMonotone::now()));
      if (!vie.continuer()) return;
      un_tour(evenements);
    }
  }

  // After a stop, once the listener is closed: requests still being read or
  // braked are dropped; those already taken in are answered (a write waiting
  // for its sync included) and their answers written, within the usual
  // time-outs.
  void finir() {
    if (!ecoute_en_pause_) scrutateur_->oublier(ecoute_);
    ecoute_en_pause_ = false;
    reprise_ecoute_.reset();
    ecoute_quittee_ = true;
    for (const std::uint64_t numero : registre_.numeros()) {
      const Phase phase = registre_.trouver(numero)->phase;
      if (phase == Phase::lecture || phase == Phase::frein) fermer(numero);
    }
    std::vector<plateforme::Evenement> evenements;
    while (!registre_.vide()) {
      scrutateur_->attendre(evenements, delai_attente(HorlogeMonotone::now()));
      un_tour(evenements);
    }
  }

 private:
  void un_tour(const std::vector<plateforme::Evenement>& evenements) {
    const Instant maintenant = HorlogeMonotone::now();
    for (const plateforme::Evenement& e : evenements) traiter(e, maintenant);
    recevoir_retours(maintenant);
    while (auto numero = registre_.prendre_echue(maintenant)) echeance_atteinte(*numero, maintenant);
    relever_courrier();
    if (ecoute_en_pause_ && reprise_ecoute_ && *reprise_ecoute_ <= maintenant) reprendre_ecoute();
  }

  int delai_attente(Instant maintenant) const {
    std::optional<Instant> prochaine = registre_.prochaine_echeance();
    if (ecoute_en_pause_ && reprise_ecoute_)
      prochaine = prochaine ? std::min(*prochaine, *reprise_ecoute_) : *reprise_ecoute_;
    if (!prochaine) return -1;
    if (*prochaine <= maintenant) return 0;
    // Rounded up, so the loop never wakes just before a deadline.
    const auto reste = std::chrono::ceil<milliseconds>(*prochaine - maintenant).count();
    return static_cast<int>(std::min<long long>(reste, 24 * 3600 * 1000));
  }

  void traiter(const plateforme::Evenement& e, Instant maintenant) {
    if (e.cle == cle_ecoute) {
      if (!ecoute_quittee_) accepter_connexions(maintenant);
      return;
    }
    Connexion* c = registre_.trouver(e.cle);
    if (c == nullptr) return;
    switch (c->phase) {
      case Phase::lecture:
        return lire(e.cle, *c, maintenant);
      case Phase::ecriture:
        return poursuivre_ecriture(e.cle, *c, maintenant);
      case Phase::drainage:
        return drainer(e.cle, *c);
      case Phase::frein:
      case Phase::traitement:
        return;
    }
  }

  void accepter_connexions(Instant maintenant) {
    for (int i = 0; i < acceptations_par_tour; ++i) {
      // Full: the listener waits until a reading connection may give its
      // place, or until a place is freed on any loop.
      const PlacesConnexions::Reservation reservation = places_->reserver(rang_, maintenant);
      if (!reservation.tenue) return suspendre_ecoute(reservation.reprise);
      plateforme::Acceptation acceptation = plateforme::accepter(ecoute_);
      if (acceptation.issue != plateforme::IssueAcceptation::connexion)
        places_->annuler_reservation();
      if (acceptation.issue == plateforme::IssueAcceptation::aucune_en_attente) return;
      if (acceptation.issue == plateforme::IssueAcceptation::erreur) {
        // Out of descriptors or memory, most likely: try again a little later.
        return suspendre_ecoute(maintenant + pause_apres_erreur);
      }
      // No place: its address is at its limit with all of its connections
      // busy with answers; the new one is closed.
      const auto numero = places_->occuper(rang_, acceptation.ip_pair, maintenant);
      if (!numero) continue;
      Connexion connexion;
      connexion.socket = std::move(acceptation.socket);
      connexion.ip = std::move(acceptation.ip_pair);
      connexion.ouverture = maintenant;
      registre_.ajouter(*numero, std::move(connexion));
      // The request has often arrived with the connection: read it now, and
      // watch the socket only if more must come.
      lire(*numero, *registre_.trouver(*numero), maintenant);
    }
  }

  // Connections of this loop whose places went to newer ones, and places
  // freed on other loops while the listener waited for one.
  void relever_courrier() {
    PlacesConnexions::Courrier courrier = places_->relever(rang_);
    for (const std::uint64_t numero : courrier.a_fermer) fermer(numero);
    if (courrier.place_liberee && ecoute_en_pause_) reprendre_ecoute();
  }

  void suspendre_ecoute(std::optional<Instant> reprise) {
    if (!ecoute_en_pause_) scrutateur_->oublier(ecoute_);
    ecoute_en_pause_ = true;
    reprise_ecoute_ = reprise;
  }

  void reprendre_ecoute() {
    ecoute_en_pause_ = !scrutateur_->surveiller(ecoute_, cle_ecoute, interet_ecoute);
    if (ecoute_en_pause_) reprise_ecoute_ = HorlogeMonotone::now() + pause_apres_erreur;
  }

  bool surveiller(std::uint64_t numero, Connexion& c, unsigned interets) {
    const bool ok = c.surveillee ? scrutateur_->modifier(c.socket, numero, interets)
                                 : scrutateur_->surveiller(c.socket, numero, interets);
    c.surveillee = c.surveillee || ok;
    return ok;
  }

  void fermer(std::uint64_t numero) {
    // Closing the socket also takes it off the watcher.
    registre_.retirer(numero);
    places_->liberer(numero);
    if (ecoute_en_pause_) reprendre_ecoute();
  }

  Instant echeance_lecture(const Connexion& c, Instant maintenant) const {
    return std::min(maintenant + milliseconds(config_->delais.lecture_ms),
                    c.ouverture + milliseconds(config_->delais.requete_ms));
  }

  void lire(std::uint64_t numero, Connexion& c, Instant maintenant) {
    using Etat = LectureRequete::Etat;
    bool recu = false;
    while (c.lecture.etat() == Etat::entete || c.lecture.etat() == Etat::corps) {
      const long lu = plateforme::lire_sans_attendre(c.socket, morceau_, sizeof morceau_);
      if (lu == plateforme::rien_a_lire) break;
      if (lu <= 0) {
        c.lecture.interrompre();
        break;
      }
      recu = true;
      c.lecture.ajouter(std::string_view(morceau_, static_cast<std::size_t>(lu)));
    }
    if (c.lecture.etat() == Etat::complete) return confier(numero, c, true, maintenant);
    if (c.lecture.etat() == Etat::rejetee) return fermer(numero);
    if (!c.surveillee && !surveiller(numero, c, plateforme::interet_lecture)) return fermer(numero);
    if (recu || !registre_.a_une_echeance(numero))
      registre_.programmer(numero, echeance_lecture(c, maintenant));
  }

  void confier(std::uint64_t numero, Connexion& c, bool premier_passage, Instant maintenant) {
    if (premier_passage) {
      // Its place went to a newer connection while its last bytes came.
      if (!places_->fin_lecture(numero)) return fermer(numero);
      c.requete = std::make_shared<RequeteWifi>(c.lecture.prendre());
      c.requete->adresse_pair = c.ip;
      if (c.surveillee) scrutateur_->oublier(c.socket);
      c.surveillee = false;
    }
    registre_.annuler_echeance(numero);
    std::optional<ReponseHttp> reponse;
    try {
      if (premier_passage) {
        if (const std::uint64_t attente = config_->routeur->attente_avant(*c.requete)) {
          registre_.changer_phase(numero, Phase::frein);
          return registre_.programmer(numero, maintenant + milliseconds(attente));
        }
      }
      // Most answers are ready at once (pages, or the state lock free):
      // built here, they cost no hand-over to a worker and back.
      reponse =
          config_->routeur->repondre_sans_attendre(*c.requete, *donnees_, config_->environnement);
    } catch (...) {
      return fermer(numero);
    }
    registre_.changer_phase(numero, Phase::traitement);
    if (reponse && !reponse->avant_envoi)
      return commencer_ecriture(numero, c, std::move(*reponse), maintenant);
    if (reponse)
      return synchroniser_puis_rendre(equipes_->synchronisation, boite_,
                                      {numero, std::move(reponse)});
    equipes_->ouvriers.confier([config = config_, donnees = donnees_, boite = boite_,
                                equipes = equipes_, numero, requete = c.requete] {
      Retour retour{numero, {}};
      try {
        retour.reponse = config->routeur->repondre(*requete, *donnees, config->environnement);
      } catch (...) {
        // Without an answer the connection is closed.
      }
      if (!retour.reponse || !retour.reponse->avant_envoi) return boite->deposer(std::move(retour));
      synchroniser_puis_rendre(equipes->synchronisation, boite, std::move(retour));
    });
  }

  void recevoir_retours(Instant maintenant) {
    {
      std::lock_guard garde(boite_->verrou);
      retours_.swap(boite_->retours);
    }
    for (Retour& retour : retours_) {
      Connexion* c = registre_.trouver(retour.numero);
      if (c == nullptr) continue;
      if (retour.reponse) {
        commencer_ecriture(retour.numero, *c, std::move(*retour.reponse), maintenant);
      } else {
        fermer(retour.numero);
      }
    }
    retours_.clear();
  }

  void commencer_ecriture(std::uint64_t numero, Connexion& c, ReponseHttp reponse,
                          Instant maintenant) {
    // HEAD announces the length of the body it leaves out.
    c.entete = entete_reponse(reponse.statut, reponse.type_contenu, longueur_corps(reponse),
                               reponse.encodage_contenu);
    if (c.requete->methode != "HEAD") {
      c.corps = std::move(reponse.corps);
      c.suite = std::move(reponse.suite);
    }
    c.requete.reset();
    c.envoye = 0;
    c.fin_reponse = maintenant + milliseconds(config_->delais.reponse_ms);
    registre_.changer_phase(numero, Phase::ecriture);
    poursuivre_ecriture(numero, c, maintenant);
  }

  void poursuivre_ecriture(std::uint64_t numero, Connexion& c, Instant maintenant) {
    const std::size_t avant = c.envoye;
    switch (envoyer_reste(c)) {
      case Envoi::echec:
        return fermer(numero);
      case Envoi::fini:
        return terminer(numero, c, maintenant);
      case Envoi::en_attente:
        if (!surveiller(numero, c, plateforme::interet_ecriture)) return fermer(numero);
        // A peer that takes nothing for the write time-out is dropped.
        if (c.envoye > avant || !registre_.a_une_echeance(numero)) {
          registre_.programmer(
              numero,
              std::min(c.fin_reponse, maintenant + milliseconds(config_->delais.ecriture_ms)));
        }
        return;
    }
  }

  void terminer(std::uint64_t numero, Connexion& c, Instant maintenant) {
    // Nothing left unread: closing now ends the connection cleanly. Unread
    // bytes would turn the close into a reset that could destroy the answer
    // before the peer reads it: those are read and dropped first.
    const long lu = plateforme::lire_sans_attendre(c.socket, morceau_, sizeof morceau_);
    if (lu <= 0) return fermer(numero);  // nothing there, or the peer closed or failed
    plateforme::fermer_envoi(c.socket);
    std::string().swap(c.entete);
    std::string().swap(c.corps);
    c.suite.clear();
    registre_.changer_phase(numero, Phase::drainage);
    if (!surveiller(numero, c, plateforme::interet_lecture)) return fermer(numero);
    registre_.programmer(numero, maintenant + drainage);
  }

  void drainer(std::uint64_t numero, Connexion& c) {
    for (;;) {
      const long lu = plateforme::lire_sans_attendre(c.socket, morceau_, sizeof morceau_);
      if (lu == plateforme::rien_a_lire) return;
      if (lu <= 0) return fermer(numero);
    }
  }

  void echeance_atteinte(std::uint64_t numero, Instant maintenant) {
    Connexion* c = registre_.trouver(numero);
    if (c == nullptr) return;
    switch (c->phase) {
      case Phase::lecture:
        // A body cut short by silence or the deadline is answered as it arrived.
        if (c->lecture.interrompre() == LectureRequete::Etat::complete)
          return confier(numero, *c, true, maintenant);
        return fermer(numero);
      case Phase::frein:
        return confier(numero, *c, false, maintenant);
      case Phase::traitement:
        return;
      case Phase::ecriture:
      case Phase::drainage:
        return fermer(numero);
    }
  }

  const plateforme::Socket& ecoute_;
  plateforme::Scrutateur* scrutateur_;
  std::shared_ptr<Boite> boite_;
  std::shared_ptr<DonneesVerrouillees> donnees_;
  std::shared_ptr<const ConfigurationServeur> config_;
  PlacesConnexions* places_;
  std::size_t rang_;
  RegistreConnexions registre_;
  std::vector<Retour> retours_;
  bool ecoute_en_pause_ = false;
  bool ecoute_quittee_ = false;
  std::optional<Instant> reprise_ecoute_;
  char morceau_[16384];
  Equipes* equipes_;
};

}  // namespace

void boucle_acceptation_wifi(plateforme::Socket ecoute, VieServeur vie,
                             std::shared_ptr<DonneesVerrouillees> donnees,
                             std::shared_ptr<const ConfigurationServeur> config) {
  struct Fil {
    std::unique_ptr<plateforme::Scrutateur> scrutateur;
    std::uint64_t inscription = 0;
    std::unique_ptr<Boucle> boucle;
  };
  PlacesConnexions places(connexions_permises(config->connexions_max),
                          config->connexions_par_adresse);
  std::vector<Fil> fils;
  for (std::size_t i = 0; i < std::max<std::size_t>(1, config->boucles); ++i) {
    auto creation = plateforme::Scrutateur::creer();
    if (!creation.ok()) break;
    // Registered before the first look at `vie`, so a stop is never missed,
    // and withdrawn before the watcher goes away.
    Fil fil;
    fil.scrutateur = std::move(creation).valeur();
    fil.inscription = inscrire_reveil(vie.cycle(), [s = fil.scrutateur.get()] { s->reveiller(); });
    fils.push_back(std::move(fil));
  }
  try {
    // Declared after the loops' watchers, so its threads, which wake them,
    // are joined before the watchers go away.
    Equipes equipes(config->ouvriers);
    for (Fil& fil : fils)
      fil.boucle =
          std::make_unique<Boucle>(ecoute, *fil.scrutateur, equipes, places, donnees, config);
    // At a stop the listener is closed as soon as no loop uses it, so a start
    // right after takes the same port while the answers under way finish.
    std::barrier ecoute_quittee(static_cast<std::ptrdiff_t>(fils.size()), [&]() noexcept {
      ecoute.fermer();
      vie.quitter();
    });
    auto servir = [&](Boucle& boucle) {
      try {
        boucle.tourner(vie);
      } catch (...) {
        // Memory ran out: this loop stops; the others go on.
      }
      ecoute_quittee.arrive_and_wait();
      try {
        boucle.finir();
      } catch (...) {
        // Its connections are closed on the way out.
      }
    };
    std::vector<std::thread> autres;
    for (std::size_t i = 1; i < fils.size(); ++i) {
      try {
        autres.emplace_back([&servir, boucle = fils[i].boucle.get()] { servir(*boucle); });
      } catch (const std::system_error&) {
        // Fewer loops still serve.
        for (std::size_t j = i; j < fils.size(); ++j) ecoute_quittee.arrive_and_drop();
        break;
      }
    }
    if (!fils.empty()) servir(*fils.front().boucle);
    for (std::thread& autre : autres) autre.join();
  } catch (...) {
    // No worker thread could start: the server stops serving; its sockets
    // are closed on the way out.
  }
  for (Fil& fil : fils) retirer_reveil(vie.cycle(), fil.inscription);
}

}  // namespace talmor::lan
