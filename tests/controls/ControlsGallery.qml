import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// Every shared control in its states, for screenshots in both themes and both languages.
ApplicationWindow {
    id: window
    objectName: "galleryWindow"
    width: 1800
    height: 1080
    visible: true
    title: "Controls"

    property string language: "fr"
    property string samplePath: ""
    property var sampleBytes
    readonly property bool rtl: language === "ar"

    function t(fr, ar) { return rtl ? ar : fr }

    color: ThemeConfig.current.background
    font.capitalization: Font.MixedCase
    Material.theme: ThemeConfig.dark ? Material.Dark : Material.Light
    Material.primary: ThemeConfig.current.primary
    Material.accent: ThemeConfig.current.primary
    Material.background: ThemeConfig.current.background
    Material.foreground: ThemeConfig.current.text
    LayoutMirroring.enabled: rtl
    LayoutMirroring.childrenInherit: true

    component SectionTitle: Label {
        Layout.fillWidth: true
        Layout.topMargin: 6
        font.pixelSize: ThemeConfig.fontSize.detail
        font.bold: true
        color: ThemeConfig.current.secondaryText
        horizontalAlignment: Text.AlignLeft
    }

    QtObject { id: nameController; property string text: "Alami" }
    QtObject { id: serverDraft; property string protocol: "https" }

    AppDatePicker {
        id: datePicker
        objectName: "galleryDatePicker"
        language: window.language
        title: window.t("Date de début", "تاريخ البداية")
        minimumDate: new Date(2024, 2, 10)
        maximumDate: new Date(2024, 5, 30)
    }
    AppTimePicker {
        id: timePicker
        objectName: "galleryTimePicker"
        language: window.language
        title: window.t("Heure de départ", "ساعة الانطلاق")
        minuteStep: 5
    }
    function openDatePicker() { datePicker.openOn(new Date(2024, 2, 15)) }
    function openTimePicker() { timePicker.openAt(9, 30) }
    QtObject { id: searchController; property string text: "Dacia" }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 24

        // Buttons, action icons, search
        ColumnLayout {
            Layout.preferredWidth: 440
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle { text: window.t("Boutons", "الأزرار") }
            GridLayout {
                Layout.fillWidth: true
                columns: 3
                columnSpacing: 10
                rowSpacing: 10
                AppButton { label: window.t("Enregistrer", "حفظ"); pressAction: () => {} }
                AppButton { label: window.t("Ajouter", "إضافة"); iconName: "add"; pressAction: () => {} }
                AppButton { label: window.t("Secondaire", "ثانوي"); type: AppButton.Secondary; pressAction: () => {} }
                AppButton { label: window.t("Contour", "محدد"); type: AppButton.Outlined; iconName: "download"; pressAction: () => {} }
                AppButton { label: window.t("Texte", "نص"); type: AppButton.Text; pressAction: () => {} }
                AppButton { label: window.t("Chargement", "تحميل"); isLoading: true; iconName: "check"; pressAction: () => {} }
                AppButton { label: window.t("Désactivé", "معطل") }
                AppButton { label: window.t("Vert", "أخضر"); color: ThemeConfig.palette.green; borderRadius: 20; pressAction: () => {} }
            }
            AppButton {
                label: window.t("Activer le contrat", "تفعيل العقد")
                iconName: "check"
                isFullWidth: true
                pressAction: () => {}
            }

            SectionTitle { text: window.t("Icônes d'action", "أيقونات الإجراءات") }
            RowLayout {
                spacing: 10
                AppActionIcon { iconName: "edit"; tooltip: window.t("Modifier", "تعديل"); tapAction: () => {} }
                AppActionIcon { iconName: "delete"; color: ThemeConfig.palette.red; tooltip: window.t("Supprimer", "حذف"); tapAction: () => {} }
                AppActionIcon { iconName: "visibility"; color: ThemeConfig.palette.green; iconSize: 20; insets: 8; tooltip: window.t("Voir", "عرض"); tapAction: () => {} }
                AppActionIcon { iconName: "download"; color: ThemeConfig.palette.amber; borderRadius: 4; tooltip: window.t("Télécharger", "تنزيل"); tapAction: () => {} }
                Rectangle {
                    width: 64; height: 44; radius: 10
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: ThemeConfig.palette.amber }
                        GradientStop { position: 1; color: ThemeConfig.palette.indigo }
                    }
                    AppActionIcon {
                        anchors.centerIn: parent
                        iconName: "close"; color: ThemeConfig.palette.white; isDark: true
                        tooltip: window.t("Fermer", "إغلاق"); tapAction: () => {}
                    }
                }
            }

            SectionTitle { text: window.t("Recherche avancée", "بحث متقدم") }
            AppAdvancedSearch {
                Layout.fillWidth: true
                fields: [{ value: "all", label: window.t("Tous", "الكل") },
                         { value: "marque", label: window.t("Marque", "العلامة") },
                         { value: "matricule", label: window.t("Matricule", "الترقيم") }]
                selectedField: "marque"
                controller: searchController
                resultCount: 12
                isLoading: true
                hint: window.t("Rechercher...", "بحث...")
                fieldChangeAction: (v) => {}
                searchChangeAction: (t) => {}
            }
            AppAdvancedSearch {
                Layout.fillWidth: true
                fields: [{ value: "all", label: window.t("Tous", "الكل") }]
                selectedField: "all"
                resultCount: 1
                hint: window.t("Nom, CIN, téléphone...", "الاسم، البطاقة، الهاتف...")
                fieldChangeAction: (v) => {}
                searchChangeAction: (t) => {}
            }

            SectionTitle { text: window.t("Envoi en cours", "جارٍ الرفع") }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 230
                radius: 12
                color: ThemeConfig.current.surface
                clip: true
                Label {
                    anchors.centerIn: parent
                    text: window.t("Page derrière", "الصفحة خلفها")
                    font.pixelSize: ThemeConfig.fontSize.display
                    color: ThemeConfig.current.text
                }
                AppUploadOverlay {
                    progress: 0.45
                    label: window.t("Envoi des documents... (2/4)", "رفع المستندات... (2/4)")
                }
            }
            Item { Layout.fillHeight: true }
        }

        // Text fields
        ColumnLayout {
            Layout.preferredWidth: 420
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 8

            SectionTitle { text: window.t("Champs", "الحقول") }
            AppTextField { label: window.t("Nom", "الاسم"); prefixIcon: "person"; hint: window.t("Votre nom", "اسمك") }
            AppTextField { label: window.t("Nom", "الاسم"); prefixIcon: "person"; controller: nameController }
            AppTextField {
                id: focusedField
                label: window.t("Kilométrage", "عدد الكيلومترات"); prefixIcon: "car"; keyboardType: "number"; text: "45200"
                Component.onCompleted: focusField()
            }
            AppTextField {
                label: window.t("E-mail", "البريد الإلكتروني"); prefixIcon: "email"; keyboardType: "email"
                text: "contact@agence"; errorText: window.t("Adresse e-mail invalide", "بريد إلكتروني غير صالح")
            }
            AppTextField {
                label: window.t("Mot de passe", "كلمة المرور"); prefixIcon: "lock"; obscureText: true; maxLines: 3
                text: "secret123"
                suffix: Component { AppActionIcon { iconName: "visibility"; color: ThemeConfig.palette.slate; tooltip: window.t("Afficher", "إظهار"); tapAction: () => {} } }
            }
            AppTextField {
                label: window.t("Notes", "ملاحظات"); prefixIcon: "edit"; maxLines: 3; keyboardType: "multiline"
                text: window.t("Rayure légère sur la portière avant gauche.\nPlein fait.", "خدش خفيف على الباب الأمامي الأيسر.\nالخزان ممتلئ.")
            }
            AppTextField { label: window.t("Matricule", "الترقيم"); prefixIcon: "car"; readOnly: true; text: "12345-A-6"; capitalization: "characters" }
            AppTextField { label: window.t("Montant", "المبلغ"); prefixIcon: "money"; keyboardType: "decimal"; text: "1250.00"; borderColor: ThemeConfig.palette.green; borderWidth: 2 }
            AppTextField { label: window.t("Désactivé", "معطل"); prefixIcon: "calendar"; enabled: false }
            Item { Layout.fillHeight: true }
        }

        // Page kit: segmented control, server form, picker fields
        ColumnLayout {
            Layout.preferredWidth: 380
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle { text: window.t("Choix segmenté", "اختيار مجزأ") }
            AppSegmentedControl {
                Layout.fillWidth: true
                options: [{ value: "p", label: window.t("Particulier", "فرد") },
                          { value: "e", label: window.t("Entreprise", "شركة") },
                          { value: "a", label: window.t("Administration", "إدارة") }]
                currentValue: "e"
            }
            SectionTitle { text: window.t("Serveur", "الخادم") }
            ServerSettingsForm {
                Layout.fillWidth: true
                protocolLabel: window.t("Protocole", "البروتوكول")
                hostLabel: window.t("Adresse IP / Host", "عنوان IP / المضيف")
                portLabel: window.t("Port", "المنفذ")
                portHint: window.t("ex: 8000", "مثال: 8000")
                protocol: serverDraft.protocol
                host: "192.168.1.20"
                port: "8000"
                onProtocolChosen: value => serverDraft.protocol = value
            }
            SectionTitle { text: window.t("Date et heure", "التاريخ والوقت") }
            AppFormRow {
                label: window.t("Début de location", "بداية الكراء")
                message: window.t("Entre le 10/03 et le 30/06", "بين 10/03 و 30/06")
                RowLayout {
                    Layout.fillWidth: true
                    AppButton {
                        Layout.fillWidth: true
                        type: AppButton.Outlined
                        iconName: "calendar"
                        label: datePicker.calendar.selectedText !== "" ? datePicker.calendar.selectedText : window.t("Choisir un jour", "اختر يوما")
                        pressAction: () => window.openDatePicker()
                    }
                    AppButton {
                        type: AppButton.Outlined
                        iconName: "schedule"
                        label: DisplayFormat.ltr(DisplayFormat.timeText(timePicker.hour, timePicker.minute))
                        pressAction: () => window.openTimePicker()
                    }
                }
            }
            DetailRow { label: window.t("Téléphone", "الهاتف"); value: "+212 6 61 23 45 67"; ltrValue: true }
            DetailRow { label: window.t("Matricule", "الترقيم"); value: "12345-A-6"; ltrValue: true }
            Item { Layout.fillHeight: true }
        }

        // Cards, rows, images, empty state
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle { text: window.t("Cartes", "البطاقات") }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                AppCard {
                    Layout.preferredWidth: 1
                    Label { text: window.t("Carte par défaut", "بطاقة افتراضية"); color: ThemeConfig.current.text }
                }
                AppCard {
                    Layout.preferredWidth: 1
                    color: ThemeConfig.palette.tintedSurface; borderColor: ThemeConfig.palette.indigo; borderWidth: 1; borderRadius: 14; insets: 14
                    accessibleName: window.t("Carte cliquable", "بطاقة قابلة للنقر")
                    tapAction: () => {}
                    Label { text: window.t("Teintée, cliquable", "ملونة، قابلة للنقر"); color: ThemeConfig.palette.darkSlate }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 130
            Rectangle {
                id: backdropArt
                anchors.fill: parent
                radius: 16
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ThemeConfig.palette.indigo }
                    GradientStop { position: 1; color: ThemeConfig.palette.green }
                }
                Row {
                    anchors.top: parent.top
                    anchors.topMargin: 22
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 30
                    Repeater { model: 6; Rectangle { width: 26; height: 26; radius: 13; color: index % 2 ? ThemeConfig.palette.amber : ThemeConfig.palette.white } }
                }
            }
                AppGlassCard {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 16
                    insets: 16
                    borderRadius: 18
                    blur: 8
                    backdrop: backdropArt
                    accessibleName: window.t("Carte en verre dépoli", "بطاقة زجاجية")
                    tapAction: () => {}
                    Label { text: window.t("Carte en verre dépoli", "بطاقة زجاجية"); color: ThemeConfig.palette.white; font.bold: true }
                }
            }
            AppInfoCard {
                Layout.fillWidth: true
                title: window.t("Informations du contrat", "معلومات العقد")
                DetailRow { label: window.t("Client", "الزبون"); value: "Youssef Alami" }
                DetailRow { label: window.t("Période", "المدة"); value: "05/03/2024 - 12/03/2024" }
                DetailRow { label: window.t("Adresse", "العنوان"); value: window.t("123 boulevard Mohammed V, quartier des Habous, Casablanca", "123 شارع محمد الخامس، حي الأحباس، الدار البيضاء") }
                DetailRow { label: window.t("Reste à payer", "المتبقي"); value: "DH 1,250.00"; isBold: true }
            }

            SectionTitle { text: window.t("Images et fichiers", "الصور والملفات") }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Thumbnail { path: "/uploads/introuvable.jpg"; size: 72 }
                Thumbnail { path: ""; size: 72; borderRadius: 36; fallbackIcon: "person" }
                LocalThumbnail { path: window.samplePath; size: 72 }
                MemoryThumbnail { bytes: window.sampleBytes; size: 72 }
                PreviewFileItem { file: ({ name: "photo.JPG", path: window.samplePath }); size: 80; removeAction: () => {} }
                PreviewFileItem { file: ({ name: "permis.pdf", path: "/tmp/permis.pdf" }); size: 80; removeAction: () => {} }
            }

            SectionTitle { text: window.t("Liste vide", "قائمة فارغة") }
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 12
                AppCard {
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    insets: 0
                    AppEmptyState {
                        width: parent.width
                        height: 210
                        iconName: "car"
                        title: window.t("Aucune voiture", "لا توجد سيارات")
                        subtitle: window.t("Ajoutez une voiture pour commencer", "أضف سيارة للبدء")
                    }
                }
                AppCard {
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    insets: 0
                    AppEmptyState {
                        width: parent.width
                        height: 210
                        iconName: "inbox"
                        title: window.t("Aucun reçu", "لا توجد إيصالات")
                    }
                }
            }
        }
    }
}
