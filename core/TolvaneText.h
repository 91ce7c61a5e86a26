#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// The library's own texts that can reach the user (error messages) are German. The program plugs in its
// translation once it has set translation up; without a translator every text stays as written. Plug it in before
// any other thread starts: it is read without a lock.
//
// TolvaneText and TolvaneFormat are also the markers by which the catalogue template collects these texts; a text
// kept in a constant is marked where it is defined with T_ and translated where it is used.
#define T_(text) text

using TTolvaneTranslator = std::function<std::string(std::string_view text)>;

// `text` translated; `text` itself without a translator.
std::string TolvaneText(std::string_view text);
// `text` translated, then each "%s" or "%d" in it replaced, in turn, by the next of `values`. The translation may
// move the placeholders within the sentence but keeps their order.
std::string TolvaneFormat(std::string_view text, std::initializer_list<std::string_view> values);
// An empty function removes the translator.
void SetTolvaneTranslator(TTolvaneTranslator translator);
