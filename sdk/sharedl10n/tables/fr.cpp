/*
 * Supplies the French interface texts as one constant table, which other code reaches through the
 * extern declaration in language_tables.h. Most entries are finished texts, but some are patterns:
 * the counted timestamps hold a printf conversion for a number, and the title for an empty search
 * holds a [SEARCH_TERM] marker. Both have to survive any change of wording.
 */
#include "sdk/sharedl10n/tables/language_tables.h"

namespace tellovant::sdk::sharedl10n::tables {

// A const object at namespace scope has internal linkage unless an earlier declaration says
// extern, so the include above is what lets other files link to this table. Designated
// initialisers must keep the member order of LanguageTexts. "%1.0f" takes a double and prints no
// decimals: 5.0 gives "5s". The comment links differ between plural and singular, while the three
// like links share one text.
constinit const LanguageTexts fr{
    .OkButton = "OK",
    .CancelButton = "Annuler",
    .ConnectionLostTitle = "Connexion perdue",
    .ConnectionLostMessage =
        "Oh oh ! Il semble que votre connexion Internet soit interrompue. Veuillez vous reconnecter.",
    .PullDownToRefresh = "Tirez vers le bas pour actualiser",
    .PullUpToLoadMore = "Tirez vers le haut pour en charger plus",
    .ReleaseToRefresh = "Relâchez pour actualiser",
    .ReleaseToLoadMore = "Relâchez pour en charger plus",
    .ErrorAlertMessageTitle = "Oups !",
    .ErrorAlertMessage = "Une erreur s'est produite. Veuillez réessayer !",
    .InviteFriends = "Inviter des amis",
    .TimestampJustNow = "à l'instant",
    .TimestampSeconds = "%1.0fs",
    .TimestampMinutes = "%1.0fm",
    .TimestampHours = "%1.0fh",
    .TimestampDays = "%1.0fd",
    .TimestampWeeks = "%1.0fw",
    .TimestampYesterday = "Hier",
    .ActivityTitle = "Activité",
    .ActivityPostPlaceholder = "Quoi de neuf ?",
    .ActivityAllNoActivitiesPlaceholderTitle = "Aucune activité",
    .ActivityNoSearchResultsPlaceholderTitle = "Aucun résultat pour **[SEARCH_TERM]**",
    .ActivityAllNoActivitiesPlaceholderMessage =
        "Il n'y a encore aucune activité ici. Pourquoi ne pas lancer quelque chose ?",
    .ViewCommentsLink = "commentaires",
    .ViewComments2Link = "commentaires",
    .ViewCommentLink = "commentaire",
    .CommentsTitle = "Commentaires",
    .CommentsPostPlaceholder = "Laisser un commentaire",
    .CommentsMoreCommentsButton = "Voir les commentaires plus anciens",
    .ViewLikesLink = "j'aime",
    .ViewLikes2Link = "j'aime",
    .ViewLikeLink = "j'aime",
    .ReportAsSpam = "Signaler comme spam",
    .ReportAsInappropriate = "Signaler comme inapproprié",
    .ReportNotificationTitle = "Merci !",
    .ReportNotificationText = "L'un de nos modérateurs examinera le contenu dès que possible",
    .DeleteActivity = "Supprimer l'activité",
    .DeleteComment = "Supprimer le commentaire",
    .ActivityNotFound = "Cette activité n'est plus disponible",
    .ErrorYoureBanned = "Votre accès à certaines fonctionnalités a été temporairement limité",
    .NotificationsChannelName = "Activité sociale",
};

}  // namespace tellovant::sdk::sharedl10n::tables
