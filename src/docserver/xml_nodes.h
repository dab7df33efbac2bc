#pragma once
// Small questions and moves on the nodes of a document's XML, shared by the reader, the edits
// and the save.

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace docserver::xml {

inline bool Is(const pugi::xml_node& node, const char* name) {
  return std::strcmp(node.name(), name) == 0;
}

// Zero-width marks that may trail a paragraph's text.
inline bool IsMarker(const pugi::xml_node& n) {
  std::string_view name = n.name();
  return name.starts_with("w:bookmark") || name.starts_with("w:commentRange") ||
         name.starts_with("w:perm") || name == "w:proofErr";
}

inline pugi::xml_node ElementSibling(pugi::xml_node n, bool next) {
  do
    n = next ? n.next_sibling() : n.previous_sibling();
  while (n && n.type() != pugi::node_element);
  return n;
}

// The child of `ancestor` that holds `node`.
inline pugi::xml_node ChildHolding(pugi::xml_node ancestor, pugi::xml_node node) {
  while (node && node.parent() != ancestor)
    node = node.parent();
  return node;
}

// Removes a run that holds nothing but its properties.
inline void RemoveEmptyRun(pugi::xml_node run) {
  if (!run || !Is(run, "w:r"))
    return;
  for (auto c : run.children())
    if (c.type() == pugi::node_element && !Is(c, "w:rPr"))
      return;
  run.parent().remove_child(run);
}

// An empty paragraph a cut must leave after a table (a document and a cell end with a
// paragraph), as low as it can be: on a full page a line would start a page of its own.
inline void MakeSpacer(pugi::xml_node p) {
  p.remove_child("w:pPr");
  pugi::xml_node ppr = p.prepend_child("w:pPr");
  pugi::xml_node spacing = ppr.append_child("w:spacing");
  spacing.append_attribute("w:before") = "0";
  spacing.append_attribute("w:after") = "0";
  spacing.append_attribute("w:line") = "20";
  spacing.append_attribute("w:lineRule") = "exact";
  pugi::xml_node rpr = ppr.append_child("w:rPr");
  rpr.append_child("w:sz").append_attribute("w:val") = "2";
  rpr.append_child("w:szCs").append_attribute("w:val") = "2";
}

// Inserts a child of a property element at its place in the schema's order: after the last
// child whose name comes before it in `order` (Word refuses elements out of order).
inline pugi::xml_node InsertOrdered(pugi::xml_node parent, const char* name,
                                    const std::vector<std::string_view>& order) {
  auto rank = [&](std::string_view n) {
    auto it = std::find(order.begin(), order.end(), n);
    return it == order.end() ? static_cast<std::ptrdiff_t>(order.size()) : it - order.begin();
  };
  const std::ptrdiff_t mine = rank(name);
  pugi::xml_node after;
  for (auto c : parent.children())
    if (c.type() == pugi::node_element && rank(c.name()) < mine)
      after = c;
  return after ? parent.insert_child_after(name, after) : parent.prepend_child(name);
}

// The order the schema gives the children of a paragraph's properties.
inline const std::vector<std::string_view> kParagraphPropertyOrder = {"w:pStyle",
                                                                      "w:keepNext",
                                                                      "w:keepLines",
                                                                      "w:pageBreakBefore",
                                                                      "w:framePr",
                                                                      "w:widowControl",
                                                                      "w:numPr",
                                                                      "w:suppressLineNumbers",
                                                                      "w:pBdr",
                                                                      "w:shd",
                                                                      "w:tabs",
                                                                      "w:suppressAutoHyphens",
                                                                      "w:kinsoku",
                                                                      "w:wordWrap",
                                                                      "w:overflowPunct",
                                                                      "w:topLinePunct",
                                                                      "w:autoSpaceDE",
                                                                      "w:autoSpaceDN",
                                                                      "w:bidi",
                                                                      "w:adjustRightInd",
                                                                      "w:snapToGrid",
                                                                      "w:spacing",
                                                                      "w:ind",
                                                                      "w:contextualSpacing",
                                                                      "w:mirrorIndents",
                                                                      "w:suppressOverlap",
                                                                      "w:jc",
                                                                      "w:textDirection",
                                                                      "w:textAlignment",
                                                                      "w:textboxTightWrap",
                                                                      "w:outlineLvl",
                                                                      "w:divId",
                                                                      "w:cnfStyle",
                                                                      "w:rPr",
                                                                      "w:sectPr",
                                                                      "w:pPrChange"};

// Every node below root in document order; a visit may not remove the node it is given.
template <typename Visit>
void Walk(pugi::xml_node root, Visit visit) {
  for (auto n = root.first_child(); n;) {
    visit(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling())
      n = n.parent();
    if (!n || n == root)
      break;
    n = n.next_sibling();
  }
}

}  // namespace docserver::xml
