// The constant UI texts of each supported language, one table per language, each defined in its own
// file beside this one. Constant-initialised data: usable from any thread at any time.
#pragma once

#include "sdk/sharedl10n/language_strings.h"

namespace tellovant::sdk::sharedl10n::tables {

extern const LanguageTexts da;      // Danish
extern const LanguageTexts de;      // German
extern const LanguageTexts en;      // English
extern const LanguageTexts es;      // Spanish
extern const LanguageTexts fr;      // French
extern const LanguageTexts idLang;  // Indonesian
extern const LanguageTexts is;      // Icelandic
extern const LanguageTexts it;      // Italian
extern const LanguageTexts ja;      // Japanese
extern const LanguageTexts ko;      // Korean
extern const LanguageTexts ms;      // Malay
extern const LanguageTexts nb;      // Norwegian Bokmål
extern const LanguageTexts nl;      // Dutch
extern const LanguageTexts pl;      // Polish
extern const LanguageTexts pt;      // Portuguese
extern const LanguageTexts ptbr;    // Brazilian Portuguese
extern const LanguageTexts ru;      // Russian
extern const LanguageTexts sv;      // Swedish
extern const LanguageTexts tl;      // Tagalog
extern const LanguageTexts tr;      // Turkish
extern const LanguageTexts uk;      // Ukrainian
extern const LanguageTexts vi;      // Vietnamese
extern const LanguageTexts zhHans;  // Chinese, simplified script
extern const LanguageTexts zhHant;  // Chinese, traditional script

}  // namespace tellovant::sdk::sharedl10n::tables
