// The process's language, set up once at start-up before any text is made
// and before any thread or program is started: chosen by the rule of
// rule.hpp from the environment, and then spoken by Korva's own texts
// (translate.hpp) and, for a translation, by the toolkit's (its own gettext
// catalogues) and the programs Korva starts, which inherit LANGUAGE.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "language/rule.hpp"

namespace korva::language {

// The languages Korva has a catalogue for (po/LINGUAS), besides its own.
std::span<const std::string_view> catalogues();

// The variables of this process that name its languages.
LocaleVariables process_variables();

// Chooses the language from this process's variables and returns it; a
// translation becomes the one gettext speaks (LANGUAGE, and a messages locale
// that is not C, which gettext needs to read LANGUAGE at all) with the
// compiled catalogues of `catalogue_folder`
// (<folder>/<language>/LC_MESSAGES/korva.mo). Korva's own language leaves
// the environment as it is.
std::string set_up_process(const std::string& catalogue_folder);

// The language set up for the process: the source language until
// set_up_process has run.
std::string process_language();

// Where the compiled catalogues are: <prefix>/share/locale beside the
// executable's <prefix>/bin (the build puts them the same way beside its
// executable), else the installation's folder.
std::string catalogue_folder();

}  // namespace korva::language
