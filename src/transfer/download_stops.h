#pragma once
// The stops of downloads that ended early, one per editor document, for the rest of the run.
// A document that closes takes its stop with it: a document opened again is a new one.

#include "language/download_resume.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace orvant {

class DownloadStops {
public:
    void Keep(QObject* document, DownloadStop stop);
    void Forget(QObject* document);
    // The stop kept for `document`; null when there is none or `document` is null.
    const DownloadStop* Find(QObject* document);

private:
    std::vector<std::pair<QPointer<QObject>, DownloadStop>> stops_;
};

} // namespace orvant
