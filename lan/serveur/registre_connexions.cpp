/*
 * Keeps each connection with at most one deadline, mirrored in echeances_ as a (deadline, number)
 * pair ordered by time, so the earliest is at begin(). programmer and annuler_echeance erase the
 * old pair before changing the entry, which keeps the two in step.
 */
#include "lan/serveur/registre_connexions.h"

namespace talmor::lan {

void RegistreConnexions::ajouter(std::uint64_t numero, Connexion connexion) {
  connexions_.emplace(numero, Entree{std::move(connexion), std::nullopt});
}

Connexion* RegistreConnexions::trouver(std::uint64_t numero) {
  auto it = connexions_.find(numero);
  // The pointer survives other insertions, as unordered_map leaves elements in place, until
  // retirer erases this entry.
  return it == connexions_.end() ? nullptr : &it->second.connexion;
}

void RegistreConnexions::retirer(std::uint64_t numero) {
  auto it = connexions_.find(numero);
  if (it == connexions_.end()) return;
  // Cancelled first, while the entry still holds the deadline its pair is found by.
  annuler_echeance(numero);
  connexions_.erase(it);
}

void RegistreConnexions::changer_phase(std::uint64_t numero, Phase phase) {
  if (Connexion* connexion = trouver(numero)) connexion->phase = phase;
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
  // A deadline equal to maintenant is due; at equal deadlines the smaller, older number comes
  // first.
  if (echeances_.empty() || echeances_.begin()->first > maintenant) return std::nullopt;
  const std::uint64_t numero = echeances_.begin()->second;
  // Clearing it lets a loop that calls this repeatedly move on to the next due connection.
  annuler_echeance(numero);
  return numero;
}

std::vector<std::uint64_t> RegistreConnexions::numeros() const {
  std::vector<std::uint64_t> numeros;
  numeros.reserve(connexions_.size());
  for (const auto& [numero, entree] : connexions_) numeros.push_back(numero);
  return numeros;
}

}  // namespace talmor::lan
