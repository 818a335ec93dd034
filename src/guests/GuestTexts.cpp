/*
 * Holds the guest texts for five languages in one constant table and chooses among them.
 * GuestTextsFor looks up a language code, LanguageCodeOfConsole maps a console language name to a
 * code, and PickLanguage reads a browser Accept-Language header. Each of these falls back to
 * English, the first entry in the table, when nothing matches. Fill replaces a named {NAME}
 * placeholder inside a text, such as the tile label in the placed sentence.
 */
#include "guests/GuestTexts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace tesselux {

namespace {

// Each entry gives its fields in the declaration order of GuestTexts, starting with the language
// code, so every language must keep the same order. The {MB} and {LABEL} placeholders must keep
// their exact names in every language, because Fill looks them up by name. English stays first
// because GuestTextsFor falls back to the front entry.
constexpr std::array<GuestTexts, 5> kTexts{{
    {"en",
     "Your photo in the mosaic",
     "Take a photo or choose one: it joins the mosaic on the big screen.",
     "Take or choose a photo",
     "Event code",
     "Sending\u2026",
     "Thank you! Your photo has arrived and will join the mosaic soon.",
     "Where is my photo?",
     "Send another photo",
     "No photo was sent. Please choose a photo.",
     "This photo is too large. Please send one under {MB} MB.",
     "This picture has too many pixels. Please send an ordinary photo.",
     "This file is not a photo we can use. Please send a JPEG or PNG picture.",
     "You have sent many photos in a short time. Please wait a minute and try again.",
     "The event code is not right. Please check the code shown beside the QR code.",
     "Sending took too long. Please try again on a better connection.",
     "Many guests are sending right now. Please try again in a moment.",
     "Your photo could not be saved. Please try again in a moment.",
     "The photo could not be sent. Please check your connection and try again.",
     "Your photo is waiting for its place in the mosaic.",
     "Your photo will not be shown in the mosaic.",
     "Your photo is in the mosaic at tile {LABEL}.",
     "We do not know this photo (any more). Please send it again.",
     "Scan the code with your phone's camera."},
    {"de",
     "Ihr Foto im Mosaik",
     "Machen oder w\u00e4hlen Sie ein Foto: Es wird Teil des Mosaiks auf der gro\u00dfen "
     "Leinwand.",
     "Foto aufnehmen oder ausw\u00e4hlen",
     "Veranstaltungscode",
     "Wird gesendet\u2026",
     "Danke! Ihr Foto ist angekommen und erscheint bald im Mosaik.",
     "Wo ist mein Foto?",
     "Noch ein Foto senden",
     "Es wurde kein Foto gesendet. Bitte w\u00e4hlen Sie ein Foto.",
     "Dieses Foto ist zu gro\u00df. Bitte senden Sie eines unter {MB} MB.",
     "Dieses Bild hat zu viele Pixel. Bitte senden Sie ein gew\u00f6hnliches Foto.",
     "Diese Datei ist kein verwendbares Foto. Bitte senden Sie ein JPEG- oder PNG-Bild.",
     "Sie haben in kurzer Zeit viele Fotos gesendet. Bitte warten Sie eine Minute und "
     "versuchen Sie es erneut.",
     "Der Veranstaltungscode stimmt nicht. Bitte pr\u00fcfen Sie den Code neben dem QR-Code.",
     "Das Senden hat zu lange gedauert. Bitte versuchen Sie es mit einer besseren Verbindung.",
     "Gerade senden viele G\u00e4ste. Bitte versuchen Sie es gleich noch einmal.",
     "Ihr Foto konnte nicht gespeichert werden. Bitte versuchen Sie es gleich noch einmal.",
     "Das Foto konnte nicht gesendet werden. Bitte pr\u00fcfen Sie Ihre Verbindung und "
     "versuchen Sie es erneut.",
     "Ihr Foto wartet auf seinen Platz im Mosaik.",
     "Ihr Foto wird nicht im Mosaik gezeigt.",
     "Ihr Foto ist im Mosaik auf Kachel {LABEL}.",
     "Dieses Foto kennen wir nicht (mehr). Bitte senden Sie es noch einmal.",
     "Scannen Sie den Code mit der Kamera Ihres Handys."},
    {"fr",
     "Votre photo dans la mosa\u00efque",
     "Prenez ou choisissez une photo\u00a0: elle rejoint la mosa\u00efque sur le grand "
     "\u00e9cran.",
     "Prendre ou choisir une photo",
     "Code de l\u2019\u00e9v\u00e9nement",
     "Envoi\u2026",
     "Merci\u00a0! Votre photo est arriv\u00e9e et rejoindra bient\u00f4t la mosa\u00efque.",
     "O\u00f9 est ma photo\u00a0?",
     "Envoyer une autre photo",
     "Aucune photo n\u2019a \u00e9t\u00e9 envoy\u00e9e. Veuillez choisir une photo.",
     "Cette photo est trop lourde. Veuillez en envoyer une de moins de {MB}\u00a0Mo.",
     "Cette image a trop de pixels. Veuillez envoyer une photo ordinaire.",
     "Ce fichier n\u2019est pas une photo utilisable. Veuillez envoyer une image JPEG ou PNG.",
     "Vous avez envoy\u00e9 beaucoup de photos en peu de temps. Veuillez attendre une minute "
     "et r\u00e9essayer.",
     "Le code de l\u2019\u00e9v\u00e9nement n\u2019est pas bon. Veuillez v\u00e9rifier le code "
     "affich\u00e9 \u00e0 c\u00f4t\u00e9 du code QR.",
     "L\u2019envoi a pris trop de temps. Veuillez r\u00e9essayer avec une meilleure "
     "connexion.",
     "Beaucoup d\u2019invit\u00e9s envoient en ce moment. Veuillez r\u00e9essayer dans un "
     "instant.",
     "Votre photo n\u2019a pas pu \u00eatre enregistr\u00e9e. Veuillez r\u00e9essayer dans un "
     "instant.",
     "La photo n\u2019a pas pu \u00eatre envoy\u00e9e. Veuillez v\u00e9rifier votre connexion "
     "et r\u00e9essayer.",
     "Votre photo attend sa place dans la mosa\u00efque.",
     "Votre photo ne sera pas montr\u00e9e dans la mosa\u00efque.",
     "Votre photo est dans la mosa\u00efque, case {LABEL}.",
     "Nous ne connaissons pas (plus) cette photo. Veuillez l\u2019envoyer \u00e0 nouveau.",
     "Scannez le code avec l\u2019appareil photo de votre t\u00e9l\u00e9phone."},
    {"nl",
     "Jouw foto in het moza\u00efek",
     "Maak of kies een foto: hij komt in het moza\u00efek op het grote scherm.",
     "Foto maken of kiezen",
     "Evenementcode",
     "Bezig met versturen\u2026",
     "Dank je! Je foto is aangekomen en komt zo in het moza\u00efek.",
     "Waar is mijn foto?",
     "Nog een foto sturen",
     "Er is geen foto verstuurd. Kies een foto.",
     "Deze foto is te groot. Stuur er een kleiner dan {MB} MB.",
     "Deze afbeelding heeft te veel pixels. Stuur een gewone foto.",
     "Dit bestand is geen bruikbare foto. Stuur een JPEG- of PNG-afbeelding.",
     "Je hebt in korte tijd veel foto's gestuurd. Wacht een minuut en probeer het opnieuw.",
     "De evenementcode klopt niet. Controleer de code naast de QR-code.",
     "Het versturen duurde te lang. Probeer het opnieuw met een betere verbinding.",
     "Er sturen nu veel gasten tegelijk. Probeer het zo nog eens.",
     "Je foto kon niet worden opgeslagen. Probeer het zo nog eens.",
     "De foto kon niet worden verstuurd. Controleer je verbinding en probeer het opnieuw.",
     "Je foto wacht op zijn plek in het moza\u00efek.",
     "Je foto wordt niet in het moza\u00efek getoond.",
     "Je foto staat in het moza\u00efek op tegel {LABEL}.",
     "Deze foto kennen we niet (meer). Stuur hem opnieuw.",
     "Scan de code met de camera van je telefoon."},
    {"es",
     "Tu foto en el mosaico",
     "Haz o elige una foto: se unir\u00e1 al mosaico de la pantalla grande.",
     "Hacer o elegir una foto",
     "C\u00f3digo del evento",
     "Enviando\u2026",
     "\u00a1Gracias! Tu foto ha llegado y pronto estar\u00e1 en el mosaico.",
     "\u00bfD\u00f3nde est\u00e1 mi foto?",
     "Enviar otra foto",
     "No se ha enviado ninguna foto. Elige una foto.",
     "Esta foto es demasiado grande. Env\u00eda una de menos de {MB} MB.",
     "Esta imagen tiene demasiados p\u00edxeles. Env\u00eda una foto normal.",
     "Este archivo no es una foto que podamos usar. Env\u00eda una imagen JPEG o PNG.",
     "Has enviado muchas fotos en poco tiempo. Espera un minuto y vuelve a intentarlo.",
     "El c\u00f3digo del evento no es correcto. Comprueba el c\u00f3digo junto al c\u00f3digo "
     "QR.",
     "El env\u00edo ha tardado demasiado. Vuelve a intentarlo con una conexi\u00f3n mejor.",
     "Muchos invitados est\u00e1n enviando ahora. Vuelve a intentarlo en un momento.",
     "No se ha podido guardar tu foto. Vuelve a intentarlo en un momento.",
     "No se ha podido enviar la foto. Comprueba tu conexi\u00f3n y vuelve a intentarlo.",
     "Tu foto espera su lugar en el mosaico.",
     "Tu foto no se mostrar\u00e1 en el mosaico.",
     "Tu foto est\u00e1 en el mosaico, en la casilla {LABEL}.",
     "No conocemos (ya) esta foto. Vuelve a enviarla.",
     "Escanea el c\u00f3digo con la c\u00e1mara de tu m\u00f3vil."},
}};

// Each byte is converted through unsigned char, so values above 0x7f are valid arguments to
// std::tolower.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// True only for an exact, case-sensitive match with one of the table's codes, so callers lowercase
// first.
bool Known(std::string_view code) {
    return std::any_of(kTexts.begin(), kTexts.end(),
                       [&](const GuestTexts& texts) { return code == texts.code; });
}

// Strips only spaces and tabs, the whitespace that HTTP allows around the items and parameters of
// a header list.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// Needs an exact match on the code, so callers pass a lowercase two-letter code such as the one
// PickLanguage returns; any other code gets the English texts.
const GuestTexts& GuestTextsFor(std::string_view languageCode) {
    for (const GuestTexts& texts : kTexts) {
        if (languageCode == texts.code) {
            return texts;
        }
    }
    return kTexts.front();
}

// Compares the name case-insensitively with five English language names, so "German" or "GERMAN"
// gives "de"; any name not in the list gives "en".
std::string LanguageCodeOfConsole(std::string_view consoleLanguage) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kNames{
        {{"english", "en"},
         {"german", "de"},
         {"french", "fr"},
         {"dutch", "nl"},
         {"spanish", "es"}}};
    const std::string name = Lower(consoleLanguage);
    for (const auto& [console, code] : kNames) {
        if (name == console) {
            return std::string(code);
        }
    }
    return "en";
}

std::string PickLanguage(std::string_view acceptLanguage, std::string_view fallback) {
    std::string best;
    double bestWeight = 0;
    // A header of a real phone is short; a longer one is not worth reading.
    acceptLanguage = acceptLanguage.substr(0, 512);
    // Each pass takes the next comma-separated item. A trailing comma just ends the loop, because
    // the rest becomes empty, and empty items never match a language.
    while (!acceptLanguage.empty()) {
        const std::size_t comma = acceptLanguage.find(',');
        std::string_view item = acceptLanguage.substr(0, comma);
        acceptLanguage =
            comma == std::string_view::npos ? std::string_view{} : acceptLanguage.substr(comma + 1);
        // An item without a q parameter counts as weight 1, the header's default.
        double weight = 1;
        const std::size_t semicolon = item.find(';');
        if (semicolon != std::string_view::npos) {
            // The text after the first semicolon counts only if it starts with q=. strtod stops at
            // the first byte that is not part of the number, so anything after it is ignored, and
            // an unreadable number gives weight 0.
            const std::string parameter = Lower(Trim(item.substr(semicolon + 1)));
            if (parameter.rfind("q=", 0) == 0) {
                weight = std::strtod(parameter.c_str() + 2, nullptr);
            }
            item = item.substr(0, semicolon);
        }
        // Only the first two letters count, so en-GB and en-US both select en, while * or a
        // one-letter tag never matches.
        const std::string language = Lower(Trim(item)).substr(0, 2);
        // The comparison is strictly greater, so among equal weights the earliest item wins. A
        // language with q=0 is refused, and it is never picked because bestWeight starts at 0.
        // Example: "fr;q=0.8, de, xx" first takes fr at 0.8, then de at 1 replaces it, and xx is
        // unknown, so de is returned.
        if (weight > bestWeight && Known(language)) {
            best = language;
            bestWeight = weight;
        }
    }
    if (!best.empty()) {
        return best;
    }
    // With no usable item, the fallback is used only if it is itself one of the table's codes;
    // otherwise the answer is en.
    return Known(fallback) ? std::string(fallback) : "en";
}

// Replaces every occurrence of {name} with value. The search resumes after the inserted value, so
// a value that contains the placeholder itself is not expanded again. Example: Fill("tile
// {LABEL}", "LABEL", "B7") gives "tile B7", and a text without the placeholder comes back
// unchanged.
std::string Fill(std::string_view text, std::string_view name, std::string_view value) {
    const std::string placeholder = "{" + std::string(name) + "}";
    std::string filled(text);
    for (std::size_t at = filled.find(placeholder); at != std::string::npos;
         at = filled.find(placeholder, at + value.size())) {
        filled.replace(at, placeholder.size(), value);
    }
    return filled;
}

}  // namespace tesselux
