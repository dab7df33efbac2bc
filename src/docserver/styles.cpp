/*
 * Loads the document's paragraph styles, keyed by id, and resolves outline level and
 * page-break-before through each style's basedOn chain. Before Load runs, every query yields 10 or
 * false.
 */
#include "docserver/styles.h"

#include <cstring>

namespace docserver {

bool OnFlag(const pugi::xml_node& flag) {
  if (!flag)
    return false;
  // A flag with no w:val counts as on, so <w:keepNext/> is on and w:val="off" is off.
  std::string v = flag.attribute("w:val").as_string("true");
  return !(v == "0" || v == "false" || v == "off");
}

void Styles::Load(const pugi::xml_node& root) {
  for (auto style : root.child("w:styles").children("w:style")) {
    // A style without w:type is taken as a paragraph style; every other type is skipped.
    if (std::strcmp(style.attribute("w:type").as_string("paragraph"), "paragraph") != 0)
      continue;
    Style s;
    s.basedOn = style.child("w:basedOn").attribute("w:val").as_string();
    auto ppr = style.child("w:pPr");
    if (auto lvl = ppr.child("w:outlineLvl"))
      s.outline = lvl.attribute("w:val").as_int(9);
    if (auto pb = ppr.child("w:pageBreakBefore"))
      s.breakBefore = OnFlag(pb) ? 1 : 0;
    std::string id = style.attribute("w:styleId").as_string();
    if (style.attribute("w:default").as_bool())
      defaultParagraph_ = id;
    styles_[id] = std::move(s);
  }
}

template <typename Get>
int Styles::Resolve(const std::string& id, Get get) const {
  std::string current = id.empty() ? defaultParagraph_ : id;
  // An empty id falls back to the default paragraph style. The 64-step guard stops a basedOn
  // cycle. The first style in the chain with a set value wins, so a style overrides the one it is
  // based on.
  for (int guard = 0; guard < 64 && !current.empty(); ++guard) {
    auto it = styles_.find(current);
    if (it == styles_.end())
      break;
    int v = get(it->second);
    if (v >= 0)
      return v;
    current = it->second.basedOn;
  }
  return -1;
}

int Styles::OutlineLevel(const std::string& styleId) const {
  int v = Resolve(styleId, [](const Style& s) { return s.outline; });
  // Written levels 0..8 become 1..9; a written 9 and an unset level both become 10.
  return v >= 0 && v < 9 ? v + 1 : 10;
}

bool Styles::PageBreakBefore(const std::string& styleId) const {
  return Resolve(styleId, [](const Style& s) { return s.breakBefore; }) == 1;
}

}  // namespace docserver
