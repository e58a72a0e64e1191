// Qt's own texts (file dialogs, the overwrite question, edit menus) in
// Japanese, as the dialog's are, and the system's reasons for a failure in
// Japanese where the platform has them.
#ifndef MIRAVEL_APP_TRANSLATIONS_H_
#define MIRAVEL_APP_TRANSLATIONS_H_

#include <QString>

class QCoreApplication;

namespace miravel {

// The language Qt's texts are shown in: Japanese unless the environment's
// MIRAVEL_QT_TRANSLATION says "locale" (the locale's language) or "none"
// (Qt's own English).
QString QtTranslationLanguage();

// Loads Qt's translations of that language, where they are installed, into
// `app`; false where there are none to load. The system's reasons for file
// failures follow the same language.
bool LoadTranslations(QCoreApplication& app);

}  // namespace miravel

#endif  // MIRAVEL_APP_TRANSLATIONS_H_
