// Where the window's page may go. It stays on its own origin, with one
// exception: the program's page may open the owner's computer's page (an
// address of the local network); that page may move within its own origin
// and come back to the program's page, nowhere else. Pure, so the window
// only asks and obeys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talmor::host {

// The one owner's computer this window may show, chosen by the program's
// own page when it switches to collaborator mode.
struct Navigation {
  std::string origine_patron;
  std::string page_injoignable;  // the program's page that says so
};

// True for an address of the page's own origin: the page, its files, its
// blob: URLs, and about:blank / about:srcdoc frames that inherit it.
bool adresse_de_l_application(std::string_view adresse);

// True when the page showing `courante` (none before the first load) may go
// to `adresse`. A move from the program's page to an owner's computer
// records that computer as the one the window may show.
bool navigation_permise(Navigation& navigation, std::string_view adresse,
                        std::optional<std::string_view> courante);

// True when a failed load of `adresse` is the chosen owner's page, which
// gives way to `page_injoignable` instead of an error page the user could
// not leave.
bool remplacer_par_page_injoignable(const Navigation& navigation, std::string_view adresse);

}  // namespace talmor::host
