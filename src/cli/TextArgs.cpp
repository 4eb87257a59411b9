/*
 * Converts command-line text, body files and attachment arguments between the terminal's form and
 * the stored Shift-JIS form; ReadBodyFile passes what it reads through EditorText, and OutText
 * goes the other way.
 */
#include "cli/TextArgs.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/Session.h"

namespace yoriai::cli {

std::optional<std::string> EditorText(const std::string& utf8) {
  std::string crlf;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // A line feed that already follows a carriage return gets no second one, so "a\nb" and
    // "a\r\nb" give the same text.
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) crlf += '\r';
    crlf += utf8[i];
  }
  return ArgToSjis(crlf);
}

std::string OutText(const std::string& sjis) {
  std::string out;
  for (char c : Out(sjis)) {
    if (c != '\r') out += c;
  }
  return out;
}

std::optional<std::string> ReadBodyFile(const std::string& name) {
  std::ostringstream text;
  if (name == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      std::cerr << "ファイルを読み込めません: " << name << '\n';
      return std::nullopt;
    }
    text << in.rdbuf();
  }
  return EditorText(text.str());
}

std::optional<OutgoingAttachment> ParseAttachment(const std::string& arg) {
  std::string path = arg, title;
  const size_t eq = arg.find('=');
  // If no file "a=b.txt" exists, the first '=' splits it into path "a" and title "b.txt".
  if (!std::filesystem::exists(arg) && eq != std::string::npos) {
    path = arg.substr(0, eq);
    title = arg.substr(eq + 1);
  }
  if (!std::filesystem::is_regular_file(path)) {
    std::cerr << "添付ファイルがありません: " << path << '\n';
    return std::nullopt;
  }
  const std::string full = std::filesystem::absolute(path).string();
  auto source = ArgToSjis(full);
  auto sjisTitle = ArgToSjis(title);
  if (!source || !sjisTitle) return std::nullopt;
  return OutgoingAttachment{full, *source, *sjisTitle};
}

}  // namespace yoriai::cli
