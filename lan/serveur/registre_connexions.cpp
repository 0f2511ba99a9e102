#include "lan/serveur/registre_connexions.h"

namespace talmor::lan {

std::uint64_t RegistreConnexions::ajouter(Connexion connexion) {
  const std::uint64_t numero = ++dernier_numero_;
  Adresse& adresse = adresses_[connexion.ip];
  adresse.total += 1;
  if (connexion.phase == Phase::lecture) {
    adresse.en_lecture.insert(numero);
    en_lecture_.insert(numero);
  }
  connexions_.emplace(numero, Entree{std::move(connexion), std::nullopt});
  return numero;
}

Connexion* RegistreConnexions::trouver(std::uint64_t numero) {
  auto it = connexions_.find(numero);
  return it == connexions_.end() ? nullptr : &it->second.connexion;
}

void RegistreConnexions::retirer(std::uint64_t numero) {
  auto it = connexions_.find(numero);
  if (it == connexions_.end()) return;
  annuler_echeance(numero);
  en_lecture_.erase(numero);
  auto adresse = adresses_.find(it->second.connexion.ip);
  if (adresse != adresses_.end()) {
    adresse->second.en_lecture.erase(numero);
    if (--adresse->second.total == 0) adresses_.erase(adresse);
  }
  connexions_.erase(it);
}

void RegistreConnexions::changer_phase(std::uint64_t numero, Phase phase) {
  Connexion* connexion = trouver(numero);
  if (connexion == nullptr || connexion->phase == phase) return;
  Adresse& adresse = adresses_[connexion->ip];
  if (phase == Phase::lecture) {
    en_lecture_.insert(numero);
    adresse.en_lecture.insert(numero);
  } else if (connexion->phase == Phase::lecture) {
    en_lecture_.erase(numero);
    adresse.en_lecture.erase(numero);
  }
  connexion->phase = phase;
}

void RegistreConnexions::programmer(std::uint64_t numero, Instant echeance) {
  auto it = connexions_.find(numero);
  if (it == connexions_.end()) return;
  if (it->second.echeance) echeances_.erase({*it->second.echeance, numero});
  it->second.echeance = echeance;
  echeances_.insert({echeance, numero});
}

void RegistreConnexions::annuler_echeance(std::uint64_t numero) {
  auto it = connexions_.find(numero);
  if (it == connexions_.end() || !it->second.echeance) return;
  echeances_.erase({*it->second.echeance, numero});
  it->second.echeance.reset();
}

bool RegistreConnexions::a_une_echeance(std::uint64_t numero) const {
  auto it = connexions_.find(numero);
  return it != connexions_.end() && it->second.echeance.has_value();
}

std::optional<Instant> RegistreConnexions::prochaine_echeance() const {
  if (echeances_.empty()) return std::nullopt;
  return echeances_.begin()->first;
}

std::optional<std::uint64_t> RegistreConnexions::prendre_echue(Instant maintenant) {
  if (echeances_.empty() || echeances_.begin()->first > maintenant) return std::nullopt;
  const std::uint64_t numero = echeances_.begin()->second;
  annuler_echeance(numero);
  return numero;
}

std::size_t RegistreConnexions::de_l_adresse(const std::string& ip) const {
  auto it = adresses_.find(ip);
  return it == adresses_.end() ? 0 : it->second.total;
}

std::optional<std::uint64_t> RegistreConnexions::plus_ancienne_en_lecture() const {
  if (en_lecture_.empty()) return std::nullopt;
  return *en_lecture_.begin();
}

std::optional<std::uint64_t> RegistreConnexions::plus_ancienne_en_lecture(
    const std::string& ip) const {
  auto it = adresses_.find(ip);
  if (it == adresses_.end() || it->second.en_lecture.empty()) return std::nullopt;
  return *it->second.en_lecture.begin();
}

}  // namespace talmor::lan
