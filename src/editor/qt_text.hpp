#pragma once
// Text between the engine (UTF-16 in std::u16string, 8-bit Latin-1 or UTF-8 in std::string) and Qt.
#include <QString>

#include <string>
#include <string_view>

namespace vnta::editor {

inline QString qt_text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString qt_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString qt_latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::u16string engine_text(const QString& text) { return text.toStdU16String(); }

}  // namespace vnta::editor
