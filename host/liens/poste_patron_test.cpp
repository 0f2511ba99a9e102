#include "host/liens/poste_patron.h"

#include <gtest/gtest.h>

namespace talmor::host {
namespace {

struct Cas {
  const char* adresse;
  const char* origine;  // nullptr: refused
};

class OriginePostePatron : public testing::TestWithParam<Cas> {};

TEST_P(OriginePostePatron, Origine) {
  const auto origine = origine_poste_patron(GetParam().adresse);
  if (GetParam().origine == nullptr) {
    EXPECT_EQ(origine, std::nullopt) << GetParam().adresse;
  } else {
    EXPECT_EQ(origine, std::optional<std::string>(GetParam().origine)) << GetParam().adresse;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adresses, OriginePostePatron,
    testing::Values(
        Cas{"http://192.168.1.10:47820/rejoindre-equipe?invite=123456", "http://192.168.1.10:47820"},
        Cas{"http://10.0.0.2:47820", "http://10.0.0.2:47820"},
        Cas{"http://172.16.4.1:8080/", "http://172.16.4.1:8080"},
        Cas{"http://172.31.255.254:1/x", "http://172.31.255.254:1"},
        Cas{"http://127.0.0.1:41234/assets/index.js", "http://127.0.0.1:41234"},
        Cas{"http://169.254.3.4:47820#x", "http://169.254.3.4:47820"},
        Cas{"blob:http://192.168.1.10:47820/5e6f", "http://192.168.1.10:47820"},
        // Public, named, secure, portless or malformed addresses are not the owner's computer.
        Cas{"http://8.8.8.8:47820/", nullptr}, Cas{"http://172.32.0.1:47820/", nullptr},
        Cas{"http://exemple.invalid:47820/", nullptr}, Cas{"http://localhost:47820/", nullptr},
        Cas{"https://192.168.1.10:47820/", nullptr}, Cas{"http://192.168.1.10/", nullptr},
        Cas{"http://192.168.1.10:0/", nullptr}, Cas{"http://192.168.1.10:65536/", nullptr},
        Cas{"http://192.168.01.10:47820/", nullptr}, Cas{"http://192.168.1:47820/", nullptr},
        Cas{"http://192.168.1.10.5:47820/", nullptr}, Cas{"http://user@192.168.1.10:47820/", nullptr},
        Cas{"http://192.168.1.10:47820@8.8.8.8:80/", nullptr}, Cas{"talmor://localhost/index.html", nullptr},
        Cas{"", nullptr}));

}  // namespace
}  // namespace talmor::host
