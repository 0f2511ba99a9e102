#include "lan/serveur.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "lan/ouvriers.h"
#include "lan/platform/evenements.h"
#include "lan/registre_connexions.h"

namespace talmor::lan {
namespace {

using HorlogeMonotone = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint64_t cle_ecoute = 0;
constexpr auto pause_apres_erreur = milliseconds(60);
// How long a served connection may keep sending before it is closed:
// closing with unread bytes would reset it and could destroy the answer.
constexpr auto drainage = milliseconds(500);
// When the server is full, only a connection reading for this long gives its place.
constexpr auto anciennete_pour_ceder = std::chrono::seconds(1);
// Descriptors left for files, discovery and the rest of the owner's program.
constexpr std::size_t descripteurs_reserves = 128;
constexpr std::size_t connexions_minimum = 16;
// Accepts in a row before the loop turns to the connections it has.
constexpr int acceptations_par_tour = 64;

// What a worker hands back for one connection.
struct Retour {
  std::uint64_t numero = 0;
  std::uint64_t attente_ms = 0;  // the brake's wait, after which the request runs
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

enum class Envoi { fini, en_attente, echec };

// Sends what the peer takes now of the header, then the body.
Envoi envoyer_reste(Connexion& c) {
  const std::size_t total = c.entete.size() + c.corps.size();
  while (c.envoye < total) {
    const bool dans_entete = c.envoye < c.entete.size();
    const std::string_view reste = dans_entete
                                       ? std::string_view(c.entete).substr(c.envoye)
                                       : std::string_view(c.corps).substr(c.envoye - c.entete.size());
    const long n = plateforme::envoyer_sans_attendre(c.socket, reste, dans_entete && !c.corps.empty());
    if (n < 0) return Envoi::echec;
    if (n == 0) return Envoi::en_attente;
    c.envoye += static_cast<std::size_t>(n);
  }
  return Envoi::fini;
}

class Boucle {
 public:
  Boucle(plateforme::Socket ecoute, plateforme::Scrutateur& scrutateur,
         std::shared_ptr<DonneesVerrouillees> donnees,
         std::shared_ptr<const ConfigurationServeur> config)
      : ecoute_(std::move(ecoute)),
        scrutateur_(&scrutateur),
        boite_(std::make_shared<Boite>(scrutateur)),
        donnees_(std::move(donnees)),
        config_(std::move(config)),
        connexions_max_(connexions_permises(config_->connexions_max)),
        synchronisation_(std::make_unique<Ouvriers>(1)),
        ouvriers_(std::make_unique<Ouvriers>(config_->ouvriers)) {}

  ~Boucle() {
    // The workers go first: they hold answers for connections of this loop.
    ouvriers_.reset();
  }

  void tourner(const VieServeur& vie) {
    if (!scrutateur_->surveiller(ecoute_, cle_ecoute, plateforme::interet_lecture)) return;
    std::vector<plateforme::Evenement> evenements;
    while (vie.continuer()) {
      scrutateur_->attendre(evenements, delai_attente(HorlogeMonotone::now()));
      if (!vie.continuer()) return;
      const Instant maintenant = HorlogeMonotone::now();
      for (const plateforme::Evenement& e : evenements) traiter(e, maintenant);
      recevoir_retours(maintenant);
      while (auto numero = registre_.prendre_echue(maintenant)) echeance_atteinte(*numero, maintenant);
      if (ecoute_en_pause_ && reprise_ecoute_ && *reprise_ecoute_ <= maintenant) reprendre_ecoute();
    }
  }

 private:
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
    if (e.cle == cle_ecoute) return accepter_connexions(maintenant);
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
      if (registre_.taille() >= connexions_max_ && !ceder_place(maintenant)) return;
      plateforme::Acceptation acceptation = plateforme::accepter(ecoute_);
      if (acceptation.issue == plateforme::IssueAcceptation::aucune_en_attente) return;
      if (acceptation.issue == plateforme::IssueAcceptation::erreur) {
        // Out of descriptors or memory, most likely: try again a little later.
        return suspendre_ecoute(maintenant + pause_apres_erreur);
      }
      if (registre_.de_l_adresse(acceptation.ip_pair) >= config_->connexions_par_adresse) {
        auto plus_ancienne = registre_.plus_ancienne_en_lecture(acceptation.ip_pair);
        // None reading: that address's share is busy with answers; the new one is closed.
        if (!plus_ancienne) continue;
        fermer(*plus_ancienne);
      }
      Connexion connexion;
      connexion.socket = std::move(acceptation.socket);
      connexion.ip = std::move(acceptation.ip_pair);
      connexion.ouverture = maintenant;
      const std::uint64_t numero = registre_.ajouter(std::move(connexion));
      Connexion& c = *registre_.trouver(numero);
      if (!surveiller(numero, c, plateforme::interet_lecture)) {
        registre_.retirer(numero);
        continue;
      }
      // The request has often arrived with the connection: read it now.
      lire(numero, c, maintenant);
    }
  }

  // At the limit: the connection reading for the longest gives its place if
  // it has read long enough; else the listener waits until it has, or until
  // a connection ends.
  bool ceder_place(Instant maintenant) {
    const auto plus_ancienne = registre_.plus_ancienne_en_lecture();
    if (plus_ancienne) {
      const Instant depuis = registre_.trouver(*plus_ancienne)->ouverture;
      if (maintenant - depuis >= anciennete_pour_ceder) {
        fermer(*plus_ancienne);
        return true;
      }
      suspendre_ecoute(depuis + anciennete_pour_ceder);
    } else {
      suspendre_ecoute(std::nullopt);
    }
    return false;
  }

  void suspendre_ecoute(std::optional<Instant> reprise) {
    if (!ecoute_en_pause_) scrutateur_->oublier(ecoute_);
    ecoute_en_pause_ = true;
    reprise_ecoute_ = reprise;
  }

  void reprendre_ecoute() {
    ecoute_en_pause_ = !scrutateur_->surveiller(ecoute_, cle_ecoute, plateforme::interet_lecture);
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
    if (c.lecture.etat() == Etat::complete) return confier(numero, c, true);
    if (c.lecture.etat() == Etat::rejetee) return fermer(numero);
    if (recu || !registre_.a_une_echeance(numero))
      registre_.programmer(numero, echeance_lecture(c, maintenant));
  }

  void confier(std::uint64_t numero, Connexion& c, bool premier_passage) {
    if (premier_passage) {
      c.requete = std::make_shared<RequeteWifi>(c.lecture.prendre());
      c.requete->adresse_pair = c.ip;
      scrutateur_->oublier(c.socket);
      c.surveillee = false;
    }
    registre_.changer_phase(numero, Phase::traitement);
    registre_.annuler_echeance(numero);
    ouvriers_->confier([config = config_, donnees = donnees_, boite = boite_,
                        synchronisation = synchronisation_.get(), numero, requete = c.requete,
                        premier_passage] {
      Retour retour;
      retour.numero = numero;
      try {
        if (premier_passage) retour.attente_ms = config->routeur->attente_avant(*requete);
        if (retour.attente_ms == 0)
          retour.reponse = config->routeur->repondre(*requete, *donnees, config->environnement);
      } catch (...) {
        // Without an answer the connection is closed.
      }
      if (!retour.reponse || !retour.reponse->avant_envoi) return boite->deposer(std::move(retour));
      // Syncs wait one after the other on their own lane: a sync covers every
      // write appended before it, so those queued behind it cost little.
      synchronisation->confier([boite, retour = std::move(retour)]() mutable {
        try {
          std::exchange(retour.reponse->avant_envoi, {})();
        } catch (...) {
          retour.reponse.reset();
        }
        boite->deposer(std::move(retour));
      });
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
      if (retour.attente_ms > 0) {
        registre_.changer_phase(retour.numero, Phase::frein);
        registre_.programmer(retour.numero, maintenant + milliseconds(retour.attente_ms));
      } else if (retour.reponse) {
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
    c.entete = entete_reponse(reponse.statut, reponse.type_contenu, reponse.corps.size());
    if (c.requete->methode != "HEAD") c.corps = std::move(reponse.corps);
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
          registre_.programmer(numero, std::min(c.fin_reponse,
                                                maintenant + milliseconds(config_->delais.ecriture_ms)));
        }
        return;
    }
  }

  void terminer(std::uint64_t numero, Connexion& c, Instant maintenant) {
    plateforme::fermer_envoi(c.socket);
    std::string().swap(c.entete);
    std::string().swap(c.corps);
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
          return confier(numero, *c, true);
        return fermer(numero);
      case Phase::frein:
        return confier(numero, *c, false);
      case Phase::traitement:
        return;
      case Phase::ecriture:
      case Phase::drainage:
        (void)maintenant;
        return fermer(numero);
    }
  }

  plateforme::Socket ecoute_;
  plateforme::Scrutateur* scrutateur_;
  std::shared_ptr<Boite> boite_;
  std::shared_ptr<DonneesVerrouillees> donnees_;
  std::shared_ptr<const ConfigurationServeur> config_;
  std::size_t connexions_max_;
  RegistreConnexions registre_;
  std::vector<Retour> retours_;
  bool ecoute_en_pause_ = false;
  std::optional<Instant> reprise_ecoute_;
  char morceau_[16384];
  // Declared before the workers, which hand it answers, so it outlives them.
  std::unique_ptr<Ouvriers> synchronisation_;
  std::unique_ptr<Ouvriers> ouvriers_;
};

}  // namespace

void boucle_acceptation_wifi(plateforme::Socket ecoute, VieServeur vie,
                             std::shared_ptr<DonneesVerrouillees> donnees,
                             std::shared_ptr<const ConfigurationServeur> config) {
  auto creation = plateforme::Scrutateur::creer();
  if (!creation.ok()) return;
  const std::unique_ptr<plateforme::Scrutateur> scrutateur = std::move(creation).valeur();
  // Registered before the first look at `vie`, so a stop is never missed,
  // and withdrawn before the watcher goes away.
  const std::uint64_t inscription =
      inscrire_reveil(vie.cycle(), [s = scrutateur.get()] { s->reveiller(); });
  try {
    Boucle(std::move(ecoute), *scrutateur, std::move(donnees), std::move(config)).tourner(vie);
  } catch (...) {
    // No worker thread could start, or memory ran out: the server stops
    // serving; its sockets are closed on the way out.
  }
  retirer_reveil(vie.cycle(), inscription);
}

}  // namespace talmor::lan
