#pragma once

#include <string>
#include <string_view>

namespace tesselux {

// Every sentence a guest's phone shows, in one language. The page is the
// guest's and follows the phone's language; the console's language is the
// fall-back.
struct GuestTexts {
    const char* code;  // "en", "de", "fr", "nl", "es"
    const char* title;
    const char* intro;
    const char* choose;
    const char* eventCode;
    const char* sending;
    const char* thanks;
    const char* whereIsMyPhoto;
    const char* another;
    const char* noPhoto;        // 400: nothing was sent
    const char* tooLarge;       // 413: {MB} is the limit in megabytes
    const char* tooManyPixels;  // 413: a picture too large to show
    const char* notPhoto;       // 415
    const char* tooMany;        // 429
    const char* wrongCode;      // 403
    const char* tooSlow;        // 408
    const char* busy;           // 503: too many connections
    const char* notSaved;       // 507/500: the photo could not be stored
    const char* notSent;        // the page's own: the network failed
    const char* waiting;        // status: not placed yet
    const char* declined;       // status: kept off the wall
    const char* placed;         // status: {LABEL} is the tile's label
    const char* unknown;        // status: no such photo (or from before a restart)
    const char* scan;           // the table card's invitation
};

// The five languages, English first.
const GuestTexts& GuestTextsFor(std::string_view languageCode);

// The two-letter code of a console language name ("German" -> "de"); "en"
// for a name it does not know.
std::string LanguageCodeOfConsole(std::string_view consoleLanguage);

// The language of an Accept-Language header the page has texts in, the
// phone's first choice by its weights; `fallback` when none fits.
std::string PickLanguage(std::string_view acceptLanguage, std::string_view fallback);

// `text` with every "{NAME}" replaced by `value`.
std::string Fill(std::string_view text, std::string_view name, std::string_view value);

}  // namespace tesselux
