/*
 * Keeps one process-wide translator in a function-local static, created on first use; TolvaneText
 * passes texts through it, and TolvaneFormat translates the pattern before substituting.
 */
#include "TolvaneText.h"

namespace {

TTolvaneTranslator& Translator() {
    static TTolvaneTranslator translator;
    return translator;
}

} // namespace

std::string TolvaneText(std::string_view text) {
    // An empty text is returned unchanged without calling the translator.
    if (const TTolvaneTranslator& translator = Translator(); translator && !text.empty()) {
        return translator(text);
    }
    return std::string(text);
}

std::string TolvaneFormat(std::string_view text, std::initializer_list<std::string_view> values) {
    const std::string pattern = TolvaneText(text);
    std::string out;
    out.reserve(pattern.size() + 32);
    auto value = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Placeholders left over after the values run out stay as written; %d takes a string
        // exactly like %s.
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
            value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void SetTolvaneTranslator(TTolvaneTranslator translator) {
    Translator() = std::move(translator);
}
