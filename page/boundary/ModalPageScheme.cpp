/*
 * Names the talverin-modal scheme and hands both registering it and checking for it to
 * LocalScheme, which sets its flags.
 */
#include "ModalPageScheme.h"

#include "LocalScheme.h"

namespace ModalPageScheme {

namespace {

constexpr char SchemeName[] = "talverin-modal";

} // namespace

void Register()
{
    LocalScheme::Register(SchemeName);
}

QByteArray Name()
{
    return SchemeName;
}

bool IsRegistered()
{
    return LocalScheme::IsRegistered(SchemeName);
}

} // namespace ModalPageScheme
