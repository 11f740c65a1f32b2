/*
 * Turns parser events into MLBData records by handing the parser from one delegate to another. The
 * root delegate stores the header, the line score and each new block; at a pitching or batting
 * element it installs a child that fills this block. The child returns the parser to its
 * predecessor at the block's end tag. When the boxscore element ends, the clubs are built from
 * what has been collected.
 */
#include "MLBParserDelegate.h"

void MLBParserDelegate::setNewDelegate(const std::shared_ptr<MLBParserDelegate>& value)
{
    // This must own the child, because the parser is given a raw pointer; the back link lets the
    // child return control.
    m_newDelegate = value;
    if (value)
        value->setPreviousDelegate(this);
}

void MLBParserDelegate::parserDidStartElement(TSXMLParser* parser, const QString& elementName, const QString&,
                                              const QString&, const QHash<QString, QString>& attributes)
{
    if (!data())
        setData(std::make_shared<MLBData>());
    const std::shared_ptr<MLBData> result = data();

    if (elementName == QLatin1String("boxscore")) {
        result->setBoxscore(std::make_shared<MLBBoxScore>(attributes));
    } else if (elementName == QLatin1String("linescore")) {
        result->setLinescore(std::make_shared<MLBLineScore>(attributes));
    } else if (elementName == QLatin1String("inning_line_score")) {
        // An inning with no line score stored yet is dropped.
        if (const auto linescore = result->linescore())
            linescore->addInning(attributes);
    } else if (elementName == QLatin1String("pitching")) {
        auto block = std::make_shared<MLBPitching>(attributes);
        // The getter returns a copy of the list, so the longer list has to be stored back. The
        // block itself is shared: lines the child adds later show up in the stored record.
        auto blocks = result->pitching();
        blocks.append(block);
        result->setPitching(blocks);
        setNewDelegate(std::make_shared<MBLPitchingParserDelegate>(block));
        parser->setDelegate(newDelegate().get());
    } else if (elementName == QLatin1String("batting")) {
        auto block = std::make_shared<MLBBatting>(attributes);
        auto blocks = result->batting();
        blocks.append(block);
        result->setBatting(blocks);
        setNewDelegate(std::make_shared<MLBBattingParserDelegate>(block));
        parser->setDelegate(newDelegate().get());
    }
}

void MLBParserDelegate::parserDidEndElement(TSXMLParser*, const QString& elementName, const QString&, const QString&)
{
    if (elementName == QLatin1String("boxscore")) {
        // Runs at the closing tag because the blocks inside the element, and their flags, are
        // known by then.
        if (const auto result = data())
            result->buildTeams();
    }
}

void MBLPitchingParserDelegate::parserDidStartElement(TSXMLParser* parser, const QString& elementName,
                                                      const QString& namespaceURI, const QString& qualifiedName,
                                                      const QHash<QString, QString>& attributes)
{
    if (elementName == QLatin1String("pitcher"))
        pitching()->addPitcher(attributes);
    else
        MLBParserDelegate::parserDidStartElement(parser, elementName, namespaceURI, qualifiedName, attributes);
}

void MBLPitchingParserDelegate::parserDidEndElement(TSXMLParser* parser, const QString& elementName, const QString&,
                                                    const QString&)
{
    // End tags of single pitchers have no effect here; control goes back when the block closes.
    // This child stays alive during the switch, since its predecessor still holds it.
    if (elementName == QLatin1String("pitching"))
        parser->setDelegate(previousDelegate());
}

void MLBBattingParserDelegate::parserDidStartElement(TSXMLParser* parser, const QString& elementName,
                                                     const QString& namespaceURI, const QString& qualifiedName,
                                                     const QHash<QString, QString>& attributes)
{
    if (elementName == QLatin1String("batter"))
        batting()->addBatter(attributes);
    else
        MLBParserDelegate::parserDidStartElement(parser, elementName, namespaceURI, qualifiedName, attributes);
}

void MLBBattingParserDelegate::parserDidEndElement(TSXMLParser* parser, const QString& elementName, const QString&,
                                                   const QString&)
{
    // As with pitching, the switch waits for the block's own end tag, so the previous delegate
    // opens the next block.
    if (elementName == QLatin1String("batting"))
        parser->setDelegate(previousDelegate());
}
