// The program's compiled-in configuration: identity, the one window, the
// pages' content-security policy, the package information, and the embedded
// front-end it serves. Built once at start-up, read-only afterwards.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commun/resultat.h"
#include "host/ressources/ressources.h"

namespace talmor::host {

// The origin the window's page is served under, by a URI scheme of our own.
inline constexpr std::string_view schema_contenu = "talmor";
inline constexpr std::string_view origine_contenu = "talmor://localhost";

struct FenetreBureau {
  std::string libelle;
  std::string contenu;  // the page at the root of the embedded front-end
  std::string titre;
  int largeur = 0;
  int hauteur = 0;
  int largeur_min = 0;
  int hauteur_min = 0;
};

struct VersionSemantique {
  unsigned majeure = 0;
  unsigned mineure = 0;
  unsigned correctif = 0;
  std::string pre_publication;
  std::string construction;
  bool operator==(const VersionSemantique&) const = default;
};

struct AdresseUrl {
  std::string schema;
  std::string hote;
  int port = -1;  // -1: none given
  std::string chemin;
  bool operator==(const AdresseUrl&) const = default;
};

struct ConfigurationBureau {
  std::string nom_produit;
  std::string version;
  std::string identifiant;  // also names the web view's data folder
  std::vector<FenetreBureau> fenetres;
  std::string politique_securite;
  AdresseUrl serveur_developpement;  // takes no part at run time
  std::string dossier_front_end;
  std::vector<std::string> icones_paquet;
};

struct InformationsPaquet {
  std::string nom;
  VersionSemantique version;
  std::vector<std::string> auteurs;
  std::string description;
  std::string nom_paquet;
};

struct ContexteApplication {
  ConfigurationBureau configuration;
  RessourcesIntegrees ressources;
  InformationsPaquet paquet;
};

// "MAJOR.MINOR.PATCH", optionally followed by "-pre" and "+build".
Resultat<VersionSemantique> lire_version_semantique(std::string_view texte);

// "scheme://host[:port]/path" with a non-empty scheme and host.
Resultat<AdresseUrl> lire_adresse_url(std::string_view texte);

// The policy of every page: four directives, the publisher's site given by
// its host name (with and without "www.").
std::string politique_securite_contenu(std::string_view hote_site_editeur);

// Fails only if one of the parsed constants (version, development address)
// does not parse.
Resultat<ContexteApplication> construire_contexte_application(RessourcesIntegrees ressources);

// The window icon's size: the system's large-icon size, where a dimension of
// zero or less becomes 32.
std::pair<int, int> taille_icone_defaut(int largeur_systeme, int hauteur_systeme);

}  // namespace talmor::host
