// The shell's store of shared state: one value per type, registered at
// start-up before any command can arrive, then only read.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace talmor::host {

class EtatsPartages {
 public:
  // False, and nothing replaced, when a value of that type is already there.
  template <class T>
  bool inscrire(T valeur) {
    return valeurs_.try_emplace(std::type_index(typeid(T)), std::make_shared<T>(std::move(valeur)))
        .second;
  }

  template <class T>
  const T* trouver() const {
    const auto trouve = valeurs_.find(std::type_index(typeid(T)));
    return trouve == valeurs_.end() ? nullptr : static_cast<const T*>(trouve->second.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> valeurs_;
};

}  // namespace talmor::host
