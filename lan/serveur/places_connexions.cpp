#include "lan/serveur/places_connexions.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace talmor::lan {
namespace {

// When the server is full, only a connection reading for this long gives its place.
constexpr auto anciennete_pour_ceder = std::chrono::seconds(1);

}  // namespace

PlacesConnexions::PlacesConnexions(std::size_t connexions_max, std::size_t connexions_par_adresse)
    : connexions_max_(std::max<std::size_t>(1, connexions_max)),
      connexions_par_adresse_(std::max<std::size_t>(1, connexions_par_adresse)) {}

std::size_t PlacesConnexions::inscrire_boucle(std::function<void()> reveiller) {
  std::lock_guard garde(verrou_);
  boucles_.push_back({std::move(reveiller), {}, false});
  return boucles_.size() - 1;
}

PlacesConnexions::Reservation PlacesConnexions::reserver(std::size_t boucle, Instant maintenant) {
  std::lock_guard garde(verrou_);
  if (occupees_.size() + reservees_ < connexions_max_) {
    ++reservees_;
    return {true, std::nullopt};
  }
  boucles_[boucle].attend_place = true;
  if (en_lecture_.empty()) return {false, std::nullopt};
  const Instant depuis = occupees_.at(*en_lecture_.begin()).ouverture;
  if (maintenant - depuis < anciennete_pour_ceder) return {false, depuis + anciennete_pour_ceder};
  // Given up only once a connection has come: several loops woken by one new
  // connection all get here, and only the one that accepts it takes a place.
  boucles_[boucle].attend_place = false;
  ++reservees_;
  return {true, std::nullopt};
}

std::optional<std::uint64_t> PlacesConnexions::plus_ancienne_pouvant_ceder(Instant maintenant) const {
  if (en_lecture_.empty()) return std::nullopt;
  const std::uint64_t plus_ancienne = *en_lecture_.begin();
  if (maintenant - occupees_.at(plus_ancienne).ouverture < anciennete_pour_ceder) return std::nullopt;
  return plus_ancienne;
}

void PlacesConnexions::annuler_reservation() {
  std::lock_guard garde(verrou_);
  --reservees_;
  signaler_place_liberee();
}

std::optional<std::uint64_t> PlacesConnexions::occuper(std::size_t boucle, const std::string& ip,
                                                       Instant ouverture) {
  std::lock_guard garde(verrou_);
  --reservees_;
  if (auto adresse = adresses_.find(ip);
      adresse != adresses_.end() && adresse->second.total >= connexions_par_adresse_) {
    if (adresse->second.en_lecture.empty()) {
      signaler_place_liberee();
      return std::nullopt;
    }
    ceder(*adresse->second.en_lecture.begin());
  }
  // Still full: the place was held for a connection reading for a second, which gives
  // it now; with none reading that long any more, the new connection is to be closed.
  if (occupees_.size() >= connexions_max_) {
    const std::optional<std::uint64_t> cedante = plus_ancienne_pouvant_ceder(ouverture);
    if (!cedante) return std::nullopt;
    ceder(*cedante);
  }
  const std::uint64_t numero = ++dernier_numero_;
  Adresse& adresse = adresses_[ip];
  adresse.total += 1;
  adresse.en_lecture.insert(numero);
  en_lecture_.insert(numero);
  occupees_.emplace(numero, Occupee{boucle, ip, ouverture, true});
  return numero;
}

bool PlacesConnexions::fin_lecture(std::uint64_t numero) {
  std::lock_guard garde(verrou_);
  auto it = occupees_.find(numero);
  if (it == occupees_.end()) return false;
  if (it->second.en_lecture) {
    it->second.en_lecture = false;
    en_lecture_.erase(numero);
    adresses_[it->second.ip].en_lecture.erase(numero);
  }
  return true;
}

void PlacesConnexions::liberer(std::uint64_t numero) {
  std::lock_guard garde(verrou_);
  // A connection that gave its place was counted out then.
  if (!occupees_.contains(numero)) return;
  oter(numero);
  signaler_place_liberee();
}

PlacesConnexions::Courrier PlacesConnexions::relever(std::size_t boucle) {
  std::lock_guard garde(verrou_);
  return std::exchange(boucles_[boucle].courrier, {});
}

void PlacesConnexions::ceder(std::uint64_t numero) {
  Boucle& boucle = boucles_[occupees_.at(numero).boucle];
  oter(numero);
  boucle.courrier.a_fermer.push_back(numero);
  boucle.reveiller();
}

void PlacesConnexions::oter(std::uint64_t numero) {
  auto it = occupees_.find(numero);
  en_lecture_.erase(numero);
  auto adresse = adresses_.find(it->second.ip);
  adresse->second.en_lecture.erase(numero);
  if (--adresse->second.total == 0) adresses_.erase(adresse);
  occupees_.erase(it);
}

void PlacesConnexions::signaler_place_liberee() {
  for (Boucle& boucle : boucles_) {
    if (!boucle.attend_place) continue;
    boucle.attend_place = false;
    boucle.courrier.place_liberee = true;
    boucle.reveiller();
  }
}

}  // namespace talmor::lan
