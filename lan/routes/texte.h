// Text clean-up applied to what collaborators type: identifiants are matched
// trimmed (commun::rogner_blancs) and in lower case, device labels are cut to
// a length in characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talmor::lan {

// Unicode lower case of a UTF-8 text (ASCII only should the system lack a
// UTF-8 locale).
std::string minuscules(std::string_view texte);

// The first `n` characters (code points) of a UTF-8 text.
std::string premiers_caracteres(std::string_view texte, std::size_t n);

}  // namespace talmor::lan
