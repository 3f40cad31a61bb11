#pragma once
// The commands that a Markdown document shows, so that a test runs exactly
// what the document tells operators to type.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brv::test {

// The commands of the indented code block that follows the line
// "<!-- test: NAME -->" in markdown: one per element, lines ending in "\"
// joined with the next. Throws std::runtime_error when there is no such block.
std::vector<std::string> DocCommands(const std::filesystem::path& markdown, const std::string& name);

// The text of the fenced code block (```LANGUAGE ... ```) that follows the
// line "<!-- test: NAME -->" in markdown, each line ending in a line break.
// Throws std::runtime_error when there is no such block.
std::string DocBlock(const std::filesystem::path& markdown, const std::string& name);

// text with each (from, to) replaced everywhere, in order. Throws
// std::runtime_error when a from does not occur, so that a changed document
// fails the test instead of quietly running something else.
std::string Substituted(std::string text, const std::vector<std::pair<std::string, std::string>>& replacements);

}  // namespace brv::test
