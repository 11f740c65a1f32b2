#pragma once

#include "TSAttributedString.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// RTF documents of rich text, in the form Cocoa's text system writes and
// reads: font and colour tables (with the expanded colour table for alpha),
// paragraph properties (alignment, line spacing and height, paragraph
// spacing, indents, tab stops), character properties (font, size, bold,
// italic, colours, underline and its colour, stroke width and colour,
// shadow, kerning, superscript) and the page margins as document attributes
// (TSTextDocumentAttribute).
namespace TSRTF {

// The RTF document of the whole string. documentAttributes may hold margins.
QByteArray write(const TSAttributedString& string, const QVariantMap& documentAttributes = QVariantMap());

// Reads an RTF document. False (with a reason in error) for data that is no
// RTF document; unknown control words and destinations are skipped.
bool read(const QByteArray& data, TSAttributedString* string, QVariantMap* documentAttributes = nullptr,
          QString* error = nullptr);

} // namespace TSRTF
