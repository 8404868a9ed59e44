/*
 * Keeps one stop per document in a list keyed by guarded pointers. Keep first forgets the
 * document's earlier stop, and Forget also drops every entry whose document has been destroyed.
 */
#include "transfer/download_stops.h"

#include <algorithm>

namespace orvant {

void DownloadStops::Keep(QObject* document, DownloadStop stop) {
    if (!document)
        return;
    Forget(document);
    stops_.emplace_back(QPointer<QObject>(document), std::move(stop));
}

void DownloadStops::Forget(QObject* document) {
    // Documents that have closed go too.
    std::erase_if(stops_, [document](const auto& entry) {
        // A destroyed document leaves its QPointer null, so Forget(nullptr) prunes only closed
        // documents.
        return entry.first.isNull() || entry.first.data() == document;
    });
}

const DownloadStop* DownloadStops::Find(QObject* document) {
    if (!document)
        return nullptr;
    for (const auto& entry : stops_)
        if (!entry.first.isNull() && entry.first.data() == document)
            return &entry.second;
    return nullptr;
}

} // namespace orvant
