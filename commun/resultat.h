// A command's outcome as a value: what it produced, or the French sentence
// that says why it could not. Failures never travel as exceptions.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace talmor {

struct Erreur {
  std::string message;
};

// The result of an operation that produces nothing on success.
struct Rien {};

template <class T>
class Resultat {
 public:
  Resultat(T valeur) : contenu_(std::move(valeur)) {}
  Resultat(Erreur erreur) : contenu_(std::move(erreur)) {}

  bool ok() const { return contenu_.index() == 0; }
  const T& valeur() const& { return std::get<0>(contenu_); }
  T&& valeur() && { return std::get<0>(std::move(contenu_)); }
  const std::string& erreur() const { return std::get<1>(contenu_).message; }

 private:
  std::variant<T, Erreur> contenu_;
};

}  // namespace talmor
