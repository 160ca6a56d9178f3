/*
 * Declares a read-only photo value, filled by fromJson and exposed to QML through its gadget
 * properties.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// A photo of a car.
class VoitureImage
{
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString imagePath READ imagePath)
    Q_PROPERTY(bool isMain READ isMain)

public:
    [[nodiscard]] static VoitureImage fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] const QString &imagePath() const { return _imagePath; }
    [[nodiscard]] bool isMain() const { return _isMain; }

private:
    // The property system cannot read a std::optional as a plain value, so the id property goes
    // through a QVariant.
    [[nodiscard]] QVariant idValue() const;

    std::optional<int> _id;
    QString _imagePath;
    bool _isMain = false;
};

Q_DECLARE_METATYPE(VoitureImage)
