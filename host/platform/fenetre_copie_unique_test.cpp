// The program itself, started twice on one data folder under Xvfb: one
// window, the second start brings it forward and exits; after the first copy
// is killed outright, the next start opens normally.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "commun/essais/dossier_essai.h"
#include "host/platform/processus.h"

// Last: Xlib defines macros (None, Bool) that other headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace talmor::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The top-level windows shown on the display, bottom to top.
class Affichage {
 public:
  // Windows of other tests come and go while the tree is read: a request on
  // one that just went fails, which must not end the test process.
  Affichage() : ecran_(XOpenDisplay(nullptr)) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Affichage() {
    if (ecran_) XCloseDisplay(ecran_);
  }
  Display* ecran() const { return ecran_; }

  // The shown windows of process `pid`, bottom to top. Other tests may show
  // windows of their own on the same display, hence the process filter.
  std::vector<Window> fenetres_de(pid_t pid) const {
    std::vector<Window> trouvees;
    for (const Window fenetre : empilement()) {
      if (pid_de(fenetre) == pid) trouvees.push_back(fenetre);
    }
    return trouvees;
  }

  std::vector<Window> empilement() const {
    Window racine = 0, parent = 0;
    Window* enfants = nullptr;
    unsigned int nombre = 0;
    std::vector<Window> montrees;
    if (!XQueryTree(ecran_, DefaultRootWindow(ecran_), &racine, &parent, &enfants, &nombre)) {
      return montrees;
    }
    for (unsigned int i = 0; i < nombre; ++i) {
      XWindowAttributes attributs;
      if (XGetWindowAttributes(ecran_, enfants[i], &attributs) &&
          attributs.map_state == IsViewable) {
        montrees.push_back(enfants[i]);
      }
    }
    if (enfants) XFree(enfants);
    return montrees;
  }

  // Those of `fenetres` that are shown, bottom to top, from one reading of
  // the stack: other tests' windows come and go between two readings and
  // shift every position, so two windows are only compared within one.
  std::vector<Window> ordre_de(const std::vector<Window>& fenetres) const {
    std::vector<Window> ordre;
    for (const Window fenetre : empilement()) {
      if (std::find(fenetres.begin(), fenetres.end(), fenetre) != fenetres.end()) {
        ordre.push_back(fenetre);
      }
    }
    return ordre;
  }

  // Waits up to `delai` for a shown window of `pid`.
  bool attendre_fenetre(pid_t pid, std::chrono::seconds delai) const {
    const auto limite = std::chrono::steady_clock::now() + delai;
    while (fenetres_de(pid).empty()) {
      if (std::chrono::steady_clock::now() > limite) return false;
      std::this_thread::sleep_for(100ms);
    }
    return true;
  }

 private:
  pid_t pid_de(Window fenetre) const {
    const Atom propriete = XInternAtom(ecran_, "_NET_WM_PID", True);
    if (propriete == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long nombre = 0, reste = 0;
    unsigned char* valeur = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(ecran_, fenetre, propriete, 0, 1, False, XA_CARDINAL, &type, &format,
                           &nombre, &reste, &valeur) == Success &&
        valeur && nombre == 1 && format == 32) {
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(valeur));
    }
    if (valeur) XFree(valeur);
    return pid;
  }

  Display* ecran_;
};

// One copy of the program, stopped when the test ends, whatever its outcome.
class Copie {
 public:
  Copie() {
    char* argv[] = {const_cast<char*>(TALMOR_PROGRAMME), nullptr};
    if (posix_spawn(&pid_, TALMOR_PROGRAMME, nullptr, nullptr, argv, environ) != 0) pid_ = 0;
  }
  ~Copie() { arreter(SIGTERM); }
  Copie(const Copie&) = delete;
  Copie& operator=(const Copie&) = delete;

  pid_t pid() const { return pid_; }
  void arreter(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

class FenetreCopieUnique : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(affichage_.ecran(), nullptr) << "pas d'affichage : lancer sous xvfb-run";
    setenv("XDG_DATA_HOME", racine_.chemin().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
  }

  const commun::essai::DossierEssai racine_{"talmor-copie-unique"};
  Affichage affichage_;
};

TEST_F(FenetreCopieUnique, UneSeuleFenetreParDossierEtUnRedemarrageApresUnArretBrutal) {
  Copie copie_premiere;
  const pid_t premiere = copie_premiere.pid();
  ASSERT_GT(premiere, 0);
  ASSERT_TRUE(affichage_.attendre_fenetre(premiere, 90s));

  // A window of the test's own, shown above the program's.
  Display* ecran = affichage_.ecran();
  const Window dessus = XCreateSimpleWindow(ecran, DefaultRootWindow(ecran), 0, 0, 300, 300, 0, 0,
                                            WhitePixel(ecran, DefaultScreen(ecran)));
  XMapRaised(ecran, dessus);
  XSync(ecran, False);
  const Window principale = affichage_.fenetres_de(premiere).front();
  ASSERT_EQ(affichage_.ordre_de({principale, dessus}), (std::vector<Window>{principale, dessus}));

  OptionsExecution options;
  options.limite = 60s;
  const auto seconde = executer_programme(TALMOR_PROGRAMME, {}, options);
  ASSERT_TRUE(seconde.ok()) << seconde.erreur();
  EXPECT_EQ(seconde.valeur().code, 3);
  EXPECT_NE(seconde.valeur().erreurs.find(
                "TALMOR Terres Vives Pro est déjà ouvert : sa fenêtre passe au premier plan.\n"),
            std::string::npos)
      << seconde.valeur().erreurs;
  EXPECT_EQ(affichage_.fenetres_de(premiere), std::vector<Window>{principale});
  EXPECT_EQ(affichage_.ordre_de({principale, dessus}), (std::vector<Window>{dessus, principale}));
  XDestroyWindow(ecran, dessus);
  XSync(ecran, False);

  // Killed outright, the first copy frees the folder with its process.
  copie_premiere.arreter(SIGKILL);
  Copie suivante;
  ASSERT_GT(suivante.pid(), 0);
  EXPECT_TRUE(affichage_.attendre_fenetre(suivante.pid(), 90s));
}

}  // namespace
}  // namespace talmor::host
