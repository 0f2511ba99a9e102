/*
 * Keeps the thread-generation bookkeeping, the clock and its ISO form, token and id making, typed
 * JSON reads and the time checks on sessions and join requests. A VieServeur counts itself in its
 * CycleServeur for its whole life, and its `continuer()` asks both the running flag and the
 * generation. The session and request checks read fields through `lire_entier` and `lire_texte`,
 * so a missing or mistyped field makes them false.
 */
#include "lan/etat.h"

#include <chrono>
#include <cstdio>

#include "commun/texte.h"
#include "lan/lecture_json.h"

namespace talmor::lan {

VieServeur::VieServeur(std::shared_ptr<std::atomic<bool>> actif,
                       std::shared_ptr<CycleServeur> cycle, std::uint64_t generation)
    : actif_(std::move(actif)), cycle_(std::move(cycle)), generation_(generation) {
  // Counted under the lock, so a start waiting for the count to reach zero sees this thread from
  // its first moment.
  std::lock_guard verrou(cycle_->verrou);
  ++cycle_->fils_en_cours;
}

// A copy counts as one more thread, and its own destruction takes it off again.
VieServeur::VieServeur(const VieServeur& autre)
    : VieServeur(autre.actif_, autre.cycle_, autre.generation_) {}

VieServeur::~VieServeur() {
  {
    std::lock_guard verrou(cycle_->verrou);
    --cycle_->fils_en_cours;
  }
  // Notified after the lock is dropped, so a woken waiter does not block at once on it.
  cycle_->fils_partis.notify_all();
}

std::uint64_t inscrire_reveil(CycleServeur& cycle, std::function<void()> reveil) {
  std::lock_guard verrou(cycle.verrou);
  // Numbers start at 1 and are never reused, so removing a stale number cannot drop a newer
  // wake-up.
  const std::uint64_t numero = ++cycle.prochain_reveil;
  cycle.reveils.emplace(numero, std::move(reveil));
  return numero;
}

void retirer_reveil(CycleServeur& cycle, std::uint64_t numero) {
  std::lock_guard verrou(cycle.verrou);
  cycle.reveils.erase(numero);
}

void reveiller_fils(CycleServeur& cycle) {
  // Each wake-up runs with `cycle.verrou` held, so none may lock that mutex itself.
  for (const auto& [numero, reveil] : cycle.reveils) reveil();
}

bool VieServeur::continuer() const {
  // The flag is read first without the lock; a generation other than the cycle's ends this thread
  // even while the server runs.
  if (!actif_->load()) return false;
  std::lock_guard verrou(cycle_->verrou);
  return cycle_->generation == generation_;
}

std::uint64_t maintenant_ms() {
  auto depuis = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(depuis).count();
  // A clock set before 1970 gives a negative count, clamped to 0.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::string horodatage_iso_utc(std::uint64_t ms) {
  using namespace std::chrono;
  constexpr std::uint64_t ms_par_jour = 86'400'000;
  // For 1'709'622'489'010 ms this is day 19'787, 2024-03-05, with 25'689'010 ms into the day,
  // written 07:08:09.010.
  const sys_days jour{days{static_cast<long long>(ms / ms_par_jour)}};
  const year_month_day date{jour};
  const std::uint64_t dans_jour = ms % ms_par_jour;
  char texte[32];
  std::snprintf(
      texte, sizeof texte, "%04d-%02u-%02uT%02u:%02u:%02u.%03uZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<unsigned>(dans_jour / 3'600'000), static_cast<unsigned>(dans_jour / 60'000 % 60),
      static_cast<unsigned>(dans_jour / 1000 % 60), static_cast<unsigned>(dans_jour % 1000));
  return texte;
}

namespace {

std::string hexadecimal_aleatoire(const SourceAleatoire& alea, std::size_t octets) {
  std::string brut(octets, '\0');
  alea(reinterpret_cast<unsigned char*>(brut.data()), brut.size());
  return commun::hexadecimal(brut);
}

}  // namespace

std::string generer_jeton(const SourceAleatoire& alea) { return hexadecimal_aleatoire(alea, 32); }

std::string generer_id_demande(const SourceAleatoire& alea) {
  return "dem-" + hexadecimal_aleatoire(alea, 8);
}

std::optional<std::uint64_t> lire_entier(const Json& objet, std::string_view cle) {
  if (!objet.is_object()) return std::nullopt;
  auto it = objet.find(cle);
  if (it == objet.end() || !it->is_number_integer()) return std::nullopt;
  // Values built in code may be signed integers; parsed ones are unsigned when >= 0.
  if (!it->is_number_unsigned() && it->get<std::int64_t>() < 0) return std::nullopt;
  return it->get<std::uint64_t>();
}

const std::string* lire_texte(const Json& objet, std::string_view cle) {
  if (!objet.is_object()) return nullptr;
  auto it = objet.find(cle);
  if (it == objet.end() || !it->is_string()) return nullptr;
  // Points into `objet`, so it stays valid only while that member is neither changed nor removed.
  return &it->get_ref<const std::string&>();
}

Json* trouver_par_texte(std::vector<Json>& liste, std::string_view cle, std::string_view valeur) {
  for (auto& element : liste) {
    const std::string* texte = lire_texte(element, cle);
    if (texte && *texte == valeur) return &element;
  }
  return nullptr;
}

namespace {

// now − stamp, 0 when the stamp lies ahead.
std::uint64_t ecart(std::uint64_t maintenant, std::uint64_t instant) {
  return maintenant > instant ? maintenant - instant : 0;
}

}  // namespace

bool session_non_expiree(const Json& session, std::uint64_t maintenant) {
  auto expire = lire_entier(session, "expire_le_ms");
  // A revoked session, or one without a usable expiry, is expired; one whose expiry equals now is
  // expired too.
  return !est_vrai(session, "revoquee") && expire && *expire > maintenant;
}

bool session_active(const Json& session, std::uint64_t maintenant) {
  auto activite = lire_entier(session, "derniere_activite_ms");
  // Inactivity is inclusive: activity at 1000 stays active until now is 301000 and lapses at
  // 301001; activity stamped ahead counts as none.
  return session_non_expiree(session, maintenant) && activite &&
         ecart(maintenant, *activite) <= inactivite_max_ms;
}

bool demande_en_attente(const Json& demande, std::uint64_t maintenant) {
  const std::string* statut = lire_texte(demande, "statut");
  auto creee = lire_entier(demande, "cree_le_ms");
  // Only status "en_attente" created at most 900'000 ms ago counts; a missing status or stamp
  // means not pending.
  return statut && *statut == "en_attente" && creee &&
         ecart(maintenant, *creee) <= attente_demande_max_ms;
}

}  // namespace talmor::lan
