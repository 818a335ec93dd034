/*
 * Checks the JSON update document field by field and turns it into an UpdateDocument, or into a
 * one-line reason for refusing it. ParseUpdateDocument reads each text field through OptionalText,
 * where a missing or null field counts as empty and any other non-string is refused. It then
 * checks the version with ParseVersion, the url as strict https, the proposed file name, the
 * optional byte size and the optional checksum, stopping at the first problem. The result carries
 * either a document with an empty problem, or a problem and no document.
 */
#include "update/UpdateDocument.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QUrl>

namespace tesselux {

namespace {

// Nine decimal digits reach at most 999,999,999, which is below 2^32, so a part never overflows
// its uint32.
constexpr std::size_t kMaxPartDigits = 9;  // fits in 32 bits

// A name the save dialog can propose as it stands: no folder, not hidden.
bool IsPlainFileName(const QString& name) {
    // Rejects slash, backslash and the control characters 0x00 to 0x1f and 0x7f; each regex
    // backslash is doubled for the C++ string. Length is capped at 255 characters.
    static const QRegularExpression kUnsafe(QStringLiteral("[/\\\\\\x00-\\x1f\\x7f]"));
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(kUnsafe) &&
           name.size() <= 255;
}

std::optional<std::string> OptionalText(const QJsonObject& object, const char* key,
                                        std::string& problem) {
    const QJsonValue value = object.value(QLatin1String(key));
    // Missing and null both read as empty text, so each caller decides whether empty is
    // acceptable.
    if (value.isUndefined() || value.isNull()) {
        return std::string{};
    }
    if (!value.isString()) {
        // The caller reads all five fields before checking any of them, so when several fail, the
        // message names the last one.
        problem = std::string("\"") + key + "\" is not a text";
        return std::nullopt;
    }
    return value.toString().toStdString();
}

}  // namespace

std::optional<Version> ParseVersion(std::string_view text) {
    Version version{};
    std::size_t part = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        if (c == '.') {
            // A dot with no digits before it (leading or doubled) is refused, and so is a fourth
            // dot.
            if (digits == 0 || ++part == version.size()) {
                return std::nullopt;
            }
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < kMaxPartDigits) {
            version[part] = version[part] * 10 + static_cast<std::uint32_t>(c - '0');
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a trailing dot and anything with fewer than four parts; for example, "5.0.10" ends
    // in part 2.
    if (digits == 0 || part != version.size() - 1) {
        return std::nullopt;
    }
    return version;
}

ParsedUpdateDocument ParseUpdateDocument(const QByteArray& bytes) {
    ParsedUpdateDocument parsed;
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        parsed.problem = "it is not JSON (" + error.errorString().toStdString() + ")";
        return parsed;
    }
    if (!json.isObject()) {
        parsed.problem = "it is not a JSON object";
        return parsed;
    }
    const QJsonObject object = json.object();
    UpdateDocument document;
    std::string& problem = parsed.problem;

    const auto product = OptionalText(object, "product", problem);
    const auto version = OptionalText(object, "version", problem);
    const auto url = OptionalText(object, "url", problem);
    const auto file = OptionalText(object, "file", problem);
    const auto sha256 = OptionalText(object, "sha256", problem);
    // Any field that is present but not text ends parsing here, with its reason already in
    // problem.
    if (!product || !version || !url || !file || !sha256) {
        return parsed;
    }
    document.product = *product;

    // An empty version fails here, so the version is required even though OptionalText lets it be
    // absent.
    if (!ParseVersion(*version)) {
        problem = "\"version\" is missing or not a four-part version such as 5.0.10.8";
        return parsed;
    }
    document.version = *version;

    // StrictMode makes QUrl refuse malformed input instead of correcting it; the host check turns
    // away forms such as "https:name" that have no host.
    const QUrl address(QString::fromStdString(*url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") ||
        address.host().isEmpty()) {
        problem = "\"url\" is missing or not an https address";
        return parsed;
    }
    document.url = address.toString(QUrl::FullyEncoded).toStdString();

    QString name = QString::fromStdString(*file);
    // Without a proposed name, the url's last path segment is used. If that is not plain either, a
    // name is built from the version, for example "Tesselux-5.0.10.8.zip". A proposed name that is
    // given but not plain is refused, not replaced.
    if (name.isEmpty()) {
        name = address.fileName();
        if (!IsPlainFileName(name)) {
            name = QStringLiteral("Tesselux-%1.zip").arg(QString::fromStdString(*version));
        }
    } else if (!IsPlainFileName(name)) {
        problem = "\"file\" is not a plain file name";
        return parsed;
    }
    document.file = name.toStdString();

    const QJsonValue size = object.value(QLatin1String("size"));
    if (!size.isUndefined() && !size.isNull()) {
        const double bytesGiven = size.toDouble(-1);
        // Doubles hold whole numbers exactly up to 2^53.
        if (!size.isDouble() || bytesGiven < 0 || bytesGiven > 9007199254740992.0 ||
            bytesGiven != static_cast<double>(static_cast<std::int64_t>(bytesGiven))) {
            problem = "\"size\" is not a whole number of bytes";
            return parsed;
        }
        document.size = static_cast<std::int64_t>(bytesGiven);
    }

    // An empty checksum is accepted and leaves sha256 empty. Otherwise it must be exactly 64 hex
    // digits, and it is stored lower-cased so it can be compared with a lower-case hex digest.
    static const QRegularExpression kHex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!sha256->empty()) {
        const QString hex = QString::fromStdString(*sha256);
        if (!kHex.match(hex).hasMatch()) {
            problem = "\"sha256\" is not 64 hexadecimal digits";
            return parsed;
        }
        document.sha256 = hex.toLower().toStdString();
    }
    parsed.document = std::move(document);
    return parsed;
}

}  // namespace tesselux
