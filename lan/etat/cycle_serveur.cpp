/*
 * Tracks the threads of each server generation: each VieServeur counts itself in its CycleServeur
 * until it quits or is destroyed, and `continuer()` fails once the flag drops, the generation
 * moves on or the thread has quit.
 */
#include "lan/etat/cycle_serveur.h"

#include <utility>

namespace talmor::lan {

VieServeur::VieServeur(std::shared_ptr<std::atomic<bool>> actif,
                       std::shared_ptr<CycleServeur> cycle, std::uint64_t generation)
    : actif_(std::move(actif)), cycle_(std::move(cycle)), generation_(generation) {
  std::lock_guard verrou(cycle_->verrou);
  ++cycle_->fils_en_cours;
}

VieServeur::VieServeur(const VieServeur& autre)
    : VieServeur(autre.actif_, autre.cycle_, autre.generation_) {}

VieServeur::VieServeur(VieServeur&& autre) noexcept
    : actif_(autre.actif_),
      cycle_(autre.cycle_),
      generation_(autre.generation_),
      parti_(std::exchange(autre.parti_, true)) {}

VieServeur::~VieServeur() { quitter(); }

void VieServeur::quitter() {
  // Repeated calls, and the destructor after a call, do nothing.
  if (parti_) return;
  parti_ = true;
  {
    std::lock_guard verrou(cycle_->verrou);
    --cycle_->fils_en_cours;
  }
  cycle_->fils_partis.notify_all();
}

std::uint64_t inscrire_reveil(CycleServeur& cycle, std::function<void()> reveil) {
  std::lock_guard verrou(cycle.verrou);
  const std::uint64_t numero = ++cycle.prochain_reveil;
  cycle.reveils.emplace(numero, std::move(reveil));
  return numero;
}

void retirer_reveil(CycleServeur& cycle, std::uint64_t numero) {
  std::lock_guard verrou(cycle.verrou);
  cycle.reveils.erase(numero);
}

void reveiller_fils(CycleServeur& cycle) {
  for (const auto& [numero, reveil] : cycle.reveils) reveil();
}

bool VieServeur::continuer() const {
  // Once quit, the thread stops even though its generation still runs.
  if (parti_ || !actif_->load()) return false;
  std::lock_guard verrou(cycle_->verrou);
  return cycle_->generation == generation_;
}

}  // namespace talmor::lan
