/*
 * Finds a stylesheet by name in a bundle, reads it whole and applies it to a document, returning
 * the result as a new document. The overload without a bundle uses the main one. Each failure on
 * the way sets the caller's error and returns a null document, so callers can test the result
 * alone.
 */
#include "TSXMLDocumentTranslation.h"

#include "TSBundle.h"

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTranslation, "documents.upgrade")

TSXMLDocument translatedDocumentUsingXSLFile(const TSXMLDocument& document, const QString& name, TSError* error)
{
    return translatedDocumentUsingXSLFile(document, name, TSBundle::mainBundle(), error);
}

TSXMLDocument translatedDocumentUsingXSLFile(const TSXMLDocument& document, const QString& name, const TSBundle& bundle,
                                             TSError* error)
{
    const QString path = bundle.pathForResource(name, QStringLiteral("xsl"), QStringLiteral("transforms"));
    if (path.isEmpty()) {
        const QString reason = QStringLiteral("The stylesheet %1.xsl is not among the application's resources.").arg(name);
        qCWarning(lcTranslation, "%s", qPrintable(reason));
        TSSetError(error, TSDeserializationError(reason));
        return TSXMLDocument();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = QStringLiteral("The stylesheet %1.xsl cannot be read: %2").arg(name, file.errorString());
        TSSetError(error, TSDeserializationError(reason));
        return TSXMLDocument();
    }
    const QByteArray stylesheet = file.readAll();
    TSXMLError xmlError;
    TSXMLDocument result = document.objectByApplyingXSLT(stylesheet, {}, &xmlError);
    // A result without a root element counts as a failure too, since a transform can run to its
    // end and still produce no element.
    if (result.isNull() || result.rootElement().isNull()) {
        // The processor's own message is preferred. When it left none, a general error takes its
        // place, so a null document comes with a reason.
        TSSetError(error, xmlError.isEmpty()
                              ? TSDeserializationError(QStringLiteral("The stylesheet %1.xsl gave no document.").arg(name))
                              : xmlError.toError());
        return TSXMLDocument();
    }
    return result;
}
