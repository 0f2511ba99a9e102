/*
 * Runs SynchronisationGroupee against fake syncs that record files, block on a promise, sleep,
 * fail on demand or throw. The tests check three batching rules: appends noted together share one
 * sync per distinct file, an append noted during a sync waits for the next one, and concurrent
 * writers need far fewer syncs than writes. They also check which tickets a failed sync, a
 * reported failure or a whole save leave durable.
 */
#include "lan/fichier_etat/synchronisation_groupee.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace talmor::lan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Records each file synced, in order, under a mutex because sync callbacks may run on several
// threads.
struct Disque {
  std::mutex verrou;
  std::vector<fs::path> synchronises;
  std::size_t nombre() {
    std::lock_guard garde(verrou);
    return synchronises.size();
  }
};

// The sync always succeeds and captures the Disque by reference, so the Disque must outlive the
// group.
SynchronisationGroupee sur(Disque& disque) {
  return SynchronisationGroupee([&disque](const fs::path& f) {
    std::lock_guard garde(disque.verrou);
    disque.synchronises.push_back(f);
    return true;
  });
}

TEST(SynchronisationGroupee, UneSynchronisationPourLesAjoutsQuiAttendentEnsemble) {
  Disque disque;
  auto groupe = sur(disque);
  EXPECT_EQ(groupe.en_attente(), 0u);
  const auto t1 = groupe.noter("journal");
  const auto t2 = groupe.noter("journal");
  const auto t3 = groupe.noter("autre");
  EXPECT_EQ(groupe.en_attente(), t3);
  groupe.attendre(t2);
  // All three tickets were noted before this wait, so waiting on ticket 2 syncs everything noted:
  // "journal", noted twice, is synced once, and tickets 1 and 3 are covered too.
  EXPECT_EQ(disque.synchronises, (std::vector<fs::path>{"journal", "autre"}))
      << "chaque fichier une fois, pour tous les ajouts notés";
  groupe.attendre(t1);
  groupe.attendre(t3);
  EXPECT_EQ(disque.nombre(), 2u) << "déjà couverts : aucune autre synchronisation";
  EXPECT_EQ(groupe.en_attente(), 0u);
}

TEST(SynchronisationGroupee, UnAjoutNotePendantUneSynchronisationAttendLaSuivante) {
  Disque disque;
  std::promise<void> liberer;
  std::shared_future<void> libere = liberer.get_future().share();
  std::atomic<int> en_cours{0};
  SynchronisationGroupee groupe([&](const fs::path& f) {
    ++en_cours;
    // Keeps the first sync open until liberer is set, so a second append can be noted while that
    // batch runs.
    libere.wait();
    std::lock_guard garde(disque.verrou);
    disque.synchronises.push_back(f);
    return true;
  });
  const auto premier = groupe.noter("journal");
  auto meneur = std::async(std::launch::async, [&] { groupe.attendre(premier); });
  while (en_cours == 0) std::this_thread::sleep_for(1ms);

  // Appended after the sync began: that sync does not cover it.
  const auto second = groupe.noter("journal");
  // The leader took its file list and its cover (ticket 1) before this append, so the follower
  // waits on lot_fini_ and then runs its own sync: two syncs in all.
  auto suiveur = std::async(std::launch::async, [&] { groupe.attendre(second); });
  EXPECT_EQ(meneur.wait_for(50ms), std::future_status::timeout) << "réponse avant le disque";
  EXPECT_EQ(suiveur.wait_for(0ms), std::future_status::timeout);
  liberer.set_value();
  meneur.get();
  suiveur.get();
  EXPECT_EQ(disque.nombre(), 2u);
}

TEST(SynchronisationGroupee, DesEcrivainsSimultanesPartagentLeursSynchronisations) {
  Disque disque;
  SynchronisationGroupee groupe([&](const fs::path& f) {
    std::this_thread::sleep_for(2ms);  // a disk's sync takes time; writes gather meanwhile
    std::lock_guard garde(disque.verrou);
    disque.synchronises.push_back(f);
    return true;
  });
  std::mutex etat;  // the state lock, under which each write is noted
  std::vector<std::thread> ecrivains;
  // 8 writers × 20 writes = 160 tickets, noted under the state lock but waited for outside it, so
  // others keep noting during each sync.
  for (int i = 0; i < 8; ++i) {
    ecrivains.emplace_back([&] {
      for (int j = 0; j < 20; ++j) {
        std::uint64_t ticket;
        {
          std::lock_guard garde(etat);
          ticket = groupe.noter("journal");
        }
        groupe.attendre(ticket);
      }
    });
  }
  for (auto& e : ecrivains) e.join();
  // Fewer than 80 syncs means that, on average, each sync covered at least two writes.
  EXPECT_LT(disque.nombre(), 160u / 2)
      << "160 écritures, " << disque.nombre() << " synchronisations";
  EXPECT_EQ(groupe.en_attente(), 0u);
}

// What a failed sync, a failed append and a whole save make of the tickets
// waiting: a write is told durable only when the disk holds it.
TEST(SynchronisationGroupee, UnEchecDuDisqueRefuseLesAjoutsQuIlNeGarantitPlus) {
  struct Cas {
    const char* nom;
    // Runs on a group whose sync fails while `panne` is true; returns what
    // the ticket's wait said.
    std::function<bool(SynchronisationGroupee&, bool& panne)> scenario;
    bool durable;
    bool en_echec;
  };
  const std::vector<Cas> cas{
      {"synchronisation échouée",
       [](SynchronisationGroupee& g, bool& panne) {
         // Ticket 1's sync fails with nothing saved whole, so echoue_ becomes 1 and the wait
         // answers false.
         panne = true;
         return g.attendre(g.noter("journal"));
       },
       false, true},
      {"synchronisation réussie",
       [](SynchronisationGroupee& g, bool&) { return g.attendre(g.noter("journal")); }, true,
       false},
      {"ajout échoué après lui : il partage peut-être ses pages perdues",
       [](SynchronisationGroupee& g, bool&) {
         const auto ticket = g.noter("journal");
         // The reported failure sets echoue_ to 1 after ticket 1 was noted; its sync then
         // succeeds, but ticket 1 is neither above echoue_ nor saved whole, so it is refused.
         g.signaler_echec();
         return g.attendre(ticket);
       },
       false, true},
      {"ajout noté après l'échec et synchronisé",
       [](SynchronisationGroupee& g, bool& panne) {
         panne = true;
         (void)g.attendre(g.noter("journal"));
         panne = false;
         // Ticket 2 is above echoue_ = 1 and its own sync succeeds, so it is durable, yet en_echec
         // stays true because only tout_enregistre clears it.
         return g.attendre(g.noter("journal"));
       },
       true, true},
      {"enregistrement entier après l'échec",
       [](SynchronisationGroupee& g, bool& panne) {
         panne = true;
         const auto ticket = g.noter("journal");
         (void)g.attendre(ticket);
         // The whole save sets enregistre_ to 1, so this wait finds ticket 1 already covered and
         // answers true without syncing.
         g.tout_enregistre();
         return g.attendre(ticket);
       },
       true, false},
      {"journal retiré par un enregistrement entier avant sa synchronisation",
       [](SynchronisationGroupee& g, bool& panne) {
         const auto ticket = g.noter("journal");
         g.tout_enregistre();
         // The whole save already covered ticket 1 and emptied the file list, so no sync runs and
         // the failing disk is never consulted.
         panne = true;
         return g.attendre(ticket);
       },
       true, false},
  };
  for (const Cas& c : cas) {
    bool panne = false;
    // panne is shared by reference so each scenario can switch the disk between failing and
    // working mid-run.
    SynchronisationGroupee groupe([&panne](const fs::path&) { return !panne; });
    EXPECT_EQ(c.scenario(groupe, panne), c.durable) << c.nom;
    EXPECT_EQ(groupe.en_echec(), c.en_echec) << c.nom;
  }
}

TEST(SynchronisationGroupee, UneSynchronisationQuiLeveCompteCommeUnEchec) {
  // attendre catches the exception and counts it as a failed sync instead of letting it reach the
  // caller.
  SynchronisationGroupee groupe([](const fs::path&) -> bool { throw std::runtime_error("E/S"); });
  EXPECT_FALSE(groupe.attendre(groupe.noter("journal")));
  EXPECT_TRUE(groupe.en_echec());
}

}  // namespace
}  // namespace talmor::lan
