/*
 * Holds the Spanish texts as constant data, which Localization::forLanguage copies into a writable
 * LanguageStrings on the first request for Spanish.
 */
#include "sdk/sharedl10n/tables/language_tables.h"

namespace tellovant::sdk::sharedl10n::tables {

// Being constinit, the table is ready before any code runs. Entries must keep the field order of
// LanguageTextFields; one left out would be null and come out as an empty text. Keep the formats
// and the search token intact: "%1.0fsem" with 3.0 gives "3sem", and
// LocalizationAdapter::noResults turns the token into the term, so "gato" gives "No hay resultados
// para gato". Spanish uses the two-form rule: a count of 1 takes "comentario", 0 or 2
// "comentarios", and LocalizationAdapter never picks the ViewComments2Link and ViewLikes2Link
// texts.
constinit const LanguageTexts es{
    .OkButton = "Aceptar",
    .CancelButton = "Cancelar",
    .ConnectionLostTitle = "Conexión perdida",
    .ConnectionLostMessage = "¡Vaya! Parece que se ha perdido tu conexión a internet. Vuelve a conectarte.",
    .PullDownToRefresh = "Desliza hacia abajo para actualizar",
    .PullUpToLoadMore = "Desliza hacia arriba para cargar más",
    .ReleaseToRefresh = "Suelta para actualizar",
    .ReleaseToLoadMore = "Suelta para cargar más ",  // the trailing blank belongs to the text
    .ErrorAlertMessageTitle = "¡Ups!",
    .ErrorAlertMessage = "Algo salió mal. ¡Vuelve a intentarlo!",
    .InviteFriends = "Invitar a amigos",
    .TimestampJustNow = "ahora mismo",
    .TimestampSeconds = "%1.0fs",
    .TimestampMinutes = "%1.0fm",
    .TimestampHours = "%1.0fh",
    .TimestampDays = "%1.0fd",
    .TimestampWeeks = "%1.0fsem",
    .TimestampYesterday = "Ayer",
    .ActivityTitle = "Actividad",
    .ActivityPostPlaceholder = "¿Qué hay de nuevo?",
    .ActivityAllNoActivitiesPlaceholderTitle = "No hay actividad",
    .ActivityNoSearchResultsPlaceholderTitle = "No hay resultados para **[SEARCH_TERM]**",
    .ActivityAllNoActivitiesPlaceholderMessage = "Todavía no hay actividad aquí. ¿Por qué no empiezas tú?",
    .ViewCommentsLink = "comentarios",
    .ViewComments2Link = "comentarios",
    .ViewCommentLink = "comentario",
    .CommentsTitle = "Comentarios",
    .CommentsPostPlaceholder = "Deja un comentario",
    .CommentsMoreCommentsButton = "Ver comentarios anteriores",
    .ViewLikesLink = "me gusta",
    .ViewLikes2Link = "me gusta",
    .ViewLikeLink = "me gusta",
    .ReportAsSpam = "Denunciar como spam",
    .ReportAsInappropriate = "Denunciar como inapropiado",
    .ReportNotificationTitle = "¡Gracias!",
    .ReportNotificationText = "Uno de nuestros moderadores revisará el contenido lo antes posible",
    .DeleteActivity = "Eliminar actividad",
    .DeleteComment = "Eliminar comentario",
    .ActivityNotFound = "La actividad ya no está disponible",
    .ErrorYoureBanned = "Tu acceso a algunas funciones se ha limitado temporalmente",
    .NotificationsChannelName = "Actividad social",
};

}  // namespace tellovant::sdk::sharedl10n::tables
