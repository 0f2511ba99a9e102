// A thread of a chosen stack size, run and joined.
#pragma once

#include <cstddef>
#include <functional>

#include "commun/resultat.h"

namespace talmor::host {

// Runs `travail` on a new thread whose stack is `taille_pile` bytes and waits
// for it; fails with the system's reason when the thread cannot be created.
Resultat<Rien> executer_sur_fil(std::size_t taille_pile, std::function<void()> travail);

}  // namespace talmor::host
