#pragma once

#include <QString>
#include <QStringView>

namespace ljudora {

// Why a clip cannot be played, in Swedish, for messages a teacher reads: the lookup's and the
// decoder's short reasons, whatever detail follows them kept as it is.
QString problemInSwedish(QStringView problem);

} // namespace ljudora
