/*
 * Adjusts a selection's boundary in an open Word document through automation calls: it breaks
 * fields and tables apart there, or moves it to a sentence or paragraph edge. FixBoundaryObjects
 * checks for fields first, then hands tables to SplitTableAtBoundary; both return 1 when they
 * inserted a break, else 0. The two aligners find the unit holding the boundary character and pass
 * it to AlignToUnit.
 */
#include "engine/boundary.h"

#include "automation/word_constants.h"
#include "engine/word_members.h"
#include "util/message_box.h"

namespace engine {

namespace {

using automation::Variant;
using M = Member;

bool IsTrue(const Variant& value) {
  return value.integer != 0 || value.real != 0;
}

// Q is the first unit (sentence or paragraph range) holding the boundary character.
void AlignToUnit(BoundarySide side, const WordObject& selection, const WordObject& q,
                 std::int32_t unit) {
  // Only a unit that spans more than one page moves the boundary; a unit within one page leaves
  // the selection as it is.
  if (CallI4(M::RangeStatistics, q, {Variant::I4(word::kStatisticPages)}) <= 1)
    return;
  // End side: the selection's start moves to the start of the next unit, or to q's end when there
  // is none. Start side: the selection's end moves to q's end.
  if (side == EndSide) {
    WordObject next = CallObject(M::RangeNext, q, {Variant::I4(unit), Variant::I4(1)});
    std::int32_t start = next ? CallI4(M::RangeStart, next) : CallI4(M::RangeEnd, q);
    Call(M::SelectionSetStart, selection, {Variant::I4(start)});
  } else {
    Call(M::SelectionSetEnd, selection, {Variant::I4(CallI4(M::RangeEnd, q))});
  }
}

// The one character at the boundary.
WordObject BoundaryCharacter(const WordObject& selection) {
  WordObject range = CallObject(M::SelectionRange, selection);
  // The range begins at the selection's start and is cut to one character, whatever the
  // selection's length.
  Call(M::RangeSetEnd, range, {Variant::I4(CallI4(M::RangeStart, range) + 1)});
  return range;
}

}  // namespace

std::int32_t FixBoundaryObjects(BoundarySide side, const WordObject& selection) {
  try {
    WordObject fields = CallObject(M::SelectionFields, selection);
    // With a field anywhere in the selection, the selection is collapsed and a break inserted
    // there, and no further checks run.
    if (CallI4(M::FieldsCount, fields) >= 1) {
      Call(M::SelectionCollapse, selection, {ArgOmitted});
      Call(M::SelectionInsertBreak, selection, {ArgOmitted});
      return 1;
    }
    WordObject paragraphs = CallObject(M::SelectionParagraphs, selection);
    // When the paragraphs' flag is not kFlagAll, the first paragraph is checked for fields on its
    // own.
    if (CallI4(M::ParagraphsFormatFlag, paragraphs) != word::kFlagAll) {
      WordObject first = CallObject(M::ParagraphsItem, paragraphs, {Variant::I4(1)});
      WordObject range = CallObject(M::ParagraphRange, first);
      if (CallI4(M::FieldsCount, CallObject(M::RangeFields, range)) >= 1) {
        Call(M::RangeCollapse, range, {ArgOmitted});
        Call(M::RangeInsertBreak, range, {ArgOmitted});
        return 1;
      }
    }
    Variant inTable =
        CallValue(M::SelectionInformation, selection, {Variant::I4(word::kInformationInTable)});
    if (IsTrue(inTable))
      return SplitTableAtBoundary(side, selection);
    return 0;
  } catch (...) {
    return 0;
  }
}

std::int32_t SplitTableAtBoundary(BoundarySide side, const WordObject& selection) {
  try {
    WordObject tables = CallObject(M::SelectionTables, selection);
    if (CallI4(M::TablesCount, tables) <= 0)
      return 0;
    WordObject table = CallObject(M::TablesItem, tables, {Variant::I4(1)});
    WordObject tableRange = CallObject(M::TableRange, table);
    if (side == EndSide) {
      std::int32_t boundary = CallI4(M::SelectionStart, selection);
      // A break goes in only when the table starts at least two positions before the boundary. A
      // table at 100 with boundary 105 gives 100 < 104, so a break goes in; boundary 101 gives 100
      // < 100, so none does.
      if (CallI4(M::RangeStart, tableRange) < boundary - 1) {
        WordObject range = CallObject(M::SelectionRange, selection);
        Call(M::RangeCollapse, range, {ArgOmitted});
        Call(M::RangeInsertBreak, range, {ArgOmitted});
        return 1;
      }
    } else {
      std::int32_t boundary = CallI4(M::SelectionEnd, selection);
      // Mirror case: the table must reach at least two positions past the selection's end, and the
      // range is moved to its own end before the break.
      if (CallI4(M::RangeEnd, tableRange) > boundary + 1) {
        WordObject range = CallObject(M::SelectionRange, selection);
        Call(M::RangeSetStart, range, {Variant::I4(CallI4(M::RangeEnd, range))});
        Call(M::RangeInsertBreak, range, {ArgOmitted});
        return 1;
      }
    }
    return 0;
  } catch (const WordError& e) {
    util::ShowMessageBox(e.Text());
  } catch (const CallError& e) {
    util::ShowMessageBox(e.Text());
  } catch (...) {
    util::ShowMessageBox(L"Unknow error.");
  }
  return 0;
}

void AlignBoundary(std::int32_t alignMode, BoundarySide side, const WordObject& selection) {
  // Bit 2 wins over bit 1: mode 3 aligns to the paragraph, mode 1 to the sentence, and mode 0
  // leaves the boundary.
  if ((alignMode & 2) != 0)
    AlignToParagraph(side, selection);
  else if ((alignMode & 1) != 0)
    AlignToSentence(side, selection);
}

void AlignToSentence(BoundarySide side, const WordObject& selection) {
  try {
    WordObject sentences = CallObject(M::RangeSentences, BoundaryCharacter(selection));
    if (!sentences || CallI4(M::SentencesCount, sentences) < 1)
      return;
    WordObject q = CallObject(M::SentencesItem, sentences, {Variant::I4(1)});
    AlignToUnit(side, selection, q, word::kUnitSentence);
  } catch (...) {
  }
}

void AlignToParagraph(BoundarySide side, const WordObject& selection) {
  WordObject paragraphs = CallObject(M::RangeParagraphs, BoundaryCharacter(selection));
  if (!paragraphs || CallI4(M::ParagraphsCount, paragraphs) < 1)
    return;
  WordObject first = CallObject(M::ParagraphsItem, paragraphs, {Variant::I4(1)});
  AlignToUnit(side, selection, CallObject(M::ParagraphRange, first), word::kUnitParagraph);
}

}  // namespace engine
