import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorlen

// The page kit at a given width: a page with its top bar, a form that takes two columns above
// 900 px, and list pages in each of their states.
ApplicationWindow {
    id: window
    objectName: "pageKitWindow"
    width: 900
    height: 1000
    visible: true
    title: "Page kit"

    property string language: "fr"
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

    // A list controller's face, as the paged list gives it.
    component FakeList: ListModel {
        property bool loading: false
        property bool loadingMore: false
        property bool hasMore: false
        property string errorMessage: ""
        function reload() {}
        function loadMore() {}
        function loadMoreIfNeeded(y, h, v) { return false }
    }

    FakeList {
        id: cars
        loadingMore: true
        Component.onCompleted: {
            append({ name: "Dacia Logan", plate: "12345-A-6" })
            append({ name: "Renault Clio", plate: "8841-B-1" })
            append({ name: "Peugeot 208", plate: "301-D-26" })
        }
    }
    FakeList { id: loadingList; loading: true }
    FakeList { id: failedList; errorMessage: window.t("Erreur de chargement des voitures", "خطأ في تحميل السيارات") }
    FakeList { id: emptyList }

    component CarRow: AppCard {
        required property string name
        required property string plate
        width: ListView.view ? ListView.view.width : 200
        insets: 12
        RowLayout {
            width: parent.width
            Label { text: name; color: ThemeConfig.current.text; font.weight: Font.DemiBold; Layout.fillWidth: true; elide: Text.ElideRight }
            Label { text: DisplayFormat.ltr(plate); color: ThemeConfig.current.secondaryText }
        }
    }

    AppPage {
        id: page
        objectName: "pageKitPage"
        anchors.fill: parent
        title: window.t("Nouveau contrat", "عقد جديد")
        showGlobalActions: true
        pageInfo: window.t("Saisie d'un contrat", "إدخال عقد")
        backAction: () => {}

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: body.implicitHeight + 40
            clip: true

            ColumnLayout {
                id: body
                x: 20
                y: 20
                width: parent.width - 40
                spacing: ThemeConfig.spacing.xl

                AppFormLayout {
                    id: pageKitForm
                    objectName: "pageKitForm"
                    Layout.fillWidth: true
                    AppFormRow {
                        label: window.t("Client", "الزبون")
                        AppTextField { label: window.t("Nom complet", "الاسم الكامل"); prefixIcon: "person"; text: "Youssef Alami" }
                    }
                    AppFormRow {
                        label: window.t("Téléphone", "الهاتف")
                        message: window.t("Le numéro est obligatoire", "الرقم إلزامي")
                        isError: true
                        AppTextField { label: ""; prefixIcon: "phone"; keyboardType: "phone"; hint: window.t("Ex: +212 6 00 00 00 00", "مثال: +212 6 00 00 00 00"); borderColor: ThemeConfig.palette.red }
                    }
                    AppFormRow {
                        label: window.t("Type de client", "نوع الزبون")
                        AppSegmentedControl {
                            id: clientType
                            options: [{ value: "p", label: window.t("Particulier", "فرد"), name: "typePerson" },
                                      { value: "e", label: window.t("Entreprise", "شركة"), name: "typeCompany" }]
                            currentValue: "p"
                            onActivated: v => currentValue = v
                        }
                    }
                    AppFormRow {
                        label: window.t("Début", "البداية")
                        message: window.t("Au plus tôt aujourd'hui", "ابتداءً من اليوم")
                        RowLayout {
                            Layout.fillWidth: true
                            AppButton { Layout.fillWidth: true; type: AppButton.Outlined; iconName: "calendar"; label: "15/03/2024"; pressAction: () => {} }
                            AppButton { type: AppButton.Outlined; iconName: "schedule"; label: DisplayFormat.ltr("09:30"); pressAction: () => {} }
                        }
                    }
                    AppFormRow {
                        fullWidth: true
                        label: window.t("Notes", "ملاحظات")
                        AppTextField { label: ""; prefixIcon: "edit"; maxLines: 2; text: window.t("Livraison à l'aéroport Mohammed V.", "التسليم في مطار محمد الخامس.") }
                    }
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: pageKitForm.wide ? 4 : 2
                    columnSpacing: ThemeConfig.spacing.md
                    rowSpacing: ThemeConfig.spacing.md
                    Repeater {
                        model: [
                            { list: cars, title: window.t("Voitures", "السيارات") },
                            { list: loadingList, title: window.t("Chargement", "تحميل") },
                            { list: failedList, title: window.t("Échec", "فشل") },
                            { list: emptyList, title: window.t("Vide", "فارغ") }
                        ]
                        Rectangle {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.preferredHeight: 360
                            radius: ThemeConfig.radius.large
                            color: "transparent"
                            border.width: 1
                            border.color: ThemeConfig.current.border
                            clip: true
                            AppListPage {
                                anchors.fill: parent
                                anchors.margins: 1
                                title: parent.modelData.title
                                barHeight: 48
                                titleSize: ThemeConfig.fontSize.large
                                listModel: parent.modelData.list
                                delegate: CarRow {}
                                searchLabel: window.t("Recherche", "بحث")
                                emptyIcon: "car"
                                emptyTitle: window.t("Aucune voiture", "لا توجد سيارات")
                                retryLabel: window.t("Réessayer", "إعادة المحاولة")
                            }
                        }
                    }
                }
            }
        }
    }
}
