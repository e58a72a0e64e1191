/*
 * Picks the language of Qt's own texts from the environment and installs the matching qtbase
 * translation. The Japanese reasons and locale are set up first, so they hold even where no
 * translation file is found.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/env.h"

namespace miravel {

QString QtTranslationLanguage() {
  const QString choice = qEnvironmentVariable("MIRAVEL_QT_TRANSLATION");
  if (choice == QLatin1String("none")) return {};
  // The part before the underscore: "ja_JP" gives "ja".
  if (choice == QLatin1String("locale")) return QLocale::system().name().section(u'_', 0, 0);
  return QStringLiteral("ja");
}

bool LoadTranslations(QCoreApplication& app) {
  const QString language = QtTranslationLanguage();
  if (language == QLatin1String("ja")) {
    GiveReasonsIn("ja_JP.UTF-8");
    // Sizes and dates in the file dialogs too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  }
  // Qt's texts are English in its source, so there is nothing to load for it.
  if (language.isEmpty() || language == QLatin1String("en")) return false;
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_") + language,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace miravel
