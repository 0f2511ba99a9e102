/*
 * Builds one request from a connection's reads: header bytes gather in tampon_ until the blank
 * line, analyser_entete makes requete_ from them, then later reads fill its body up to
 * longueur_contenu.
 */
#include "lan/serveur/http_connexion.h"

#include <algorithm>

namespace talmor::lan {

LectureRequete::Etat LectureRequete::ajouter(std::string_view octets) {
  if (etat_ == Etat::corps) {
    // At most the missing count is taken: with 4 announced and 2 held, a read of "cdef" adds "cd"
    // and drops the rest.
    const std::size_t manque = requete_->longueur_contenu - requete_->corps.size();
    requete_->corps.append(octets.substr(0, manque));
    if (requete_->corps.size() == requete_->longueur_contenu) etat_ = Etat::complete;
    return etat_;
  }
  if (etat_ != Etat::entete) return etat_;
  // The blank line may straddle two reads: search from 3 bytes before the new ones.
  const std::size_t depart = tampon_.size() < 3 ? 0 : tampon_.size() - 3;
  tampon_.append(octets);
  const auto position = fin_entete(std::string_view(tampon_).substr(depart));
  if (!position) {
    if (tampon_.size() > entete_max) etat_ = Etat::rejetee;
    return etat_;
  }
  const std::size_t fin = depart + *position;
  requete_ = analyser_entete(std::string_view(tampon_).substr(0, fin));
  if (!requete_) return etat_ = Etat::rejetee;
  const std::size_t attendu = static_cast<std::size_t>(requete_->longueur_contenu);
  // Bytes after the header in the same read start the body, cut to the announced length.
  requete_->corps = tampon_.substr(fin, attendu);
  tampon_.clear();
  tampon_.shrink_to_fit();
  etat_ = requete_->corps.size() == attendu ? Etat::complete : Etat::corps;
  return etat_;
}

LectureRequete::Etat LectureRequete::interrompre() {
  if (etat_ == Etat::entete) etat_ = Etat::rejetee;
  if (etat_ == Etat::corps) etat_ = Etat::complete;
  return etat_;
}

}  // namespace talmor::lan
