// The library's whole public interface in one include: the entry classes, the public model, the
// constants, the error object and the app-delegate hooks. Headers of the library never expose its inner
// types.
#pragma once

#include <tellovant/activities_query.h>
#include <tellovant/activity_post.h>
#include <tellovant/activity_post_content.h>
#include <tellovant/app_delegate_hooks.h>
#include <tellovant/auth_identity.h>
#include <tellovant/constants.h>
#include <tellovant/error.h>
#include <tellovant/image.h>
#include <tellovant/invite_channel.h>
#include <tellovant/invite_channel_plugin.h>
#include <tellovant/invite_content.h>
#include <tellovant/invite_package.h>
#include <tellovant/notification.h>
#include <tellovant/notification_content.h>
#include <tellovant/notifications_query.h>
#include <tellovant/public_user.h>
#include <tellovant/purchase_data.h>
#include <tellovant/referral_data.h>
#include <tellovant/referred_user.h>
#include <tellovant/tellovant_sdk.h>
#include <tellovant/tellovant_user.h>
#include <tellovant/types.h>
#include <tellovant/user_reference.h>
#include <tellovant/user_update.h>
#include <tellovant/users_query.h>
#include <tellovant/wrapper_entry_points.h>
