#pragma once
// What the story needs to know of a document's paragraph styles, and how it reads on/off flags.

#include <pugixml.hpp>
#include <string>
#include <unordered_map>

namespace docserver {

// What the story needs to know of the styles part.
class Styles {
 public:
  void Load(const pugi::xml_node& stylesRoot);
  // Outline level 1..9 of a paragraph style through its basedOn chain, 10 for none.
  int OutlineLevel(const std::string& styleId) const;
  bool PageBreakBefore(const std::string& styleId) const;

 private:
  struct Style {
    std::string basedOn;
    int outline = -1;      // 0..9 as written, -1 when not set
    int breakBefore = -1;  // 0/1, -1 when not set
  };
  template <typename Get>
  int Resolve(const std::string& id, Get get) const;
  std::unordered_map<std::string, Style> styles_;
  std::string defaultParagraph_;
};

// Whether an on/off property is on: present with no value, or with one other than 0, false or
// off.
bool OnFlag(const pugi::xml_node& flag);

}  // namespace docserver
