// Reading what a collaborator types or pastes, and which owner addresses the
// page agrees to remember.
import type { InvitationAnalysee } from './types';

const PARAMETRE_INVITE = /[?&]invite=(\d{6})(?![A-Za-z0-9_])/i;
const BASE_LIEN = /^(https?:\/\/[^/?#\s]*)/i;

export function analyserInvitation(texte: string): InvitationAnalysee {
  const propre = texte.trim();
  const trouve = PARAMETRE_INVITE.exec(propre);
  if (!trouve) return { code: propre.replace(/\D/g, '').slice(0, 6) };
  const base = BASE_LIEN.exec(propre)?.[1]?.replace(/\/+$/, '');
  return base ? { code: trouve[1], baseDetectee: base } : { code: trouve[1] };
}

const ADRESSE_HTTP_IPV4 = /^http:\/\/((?:0|[1-9]\d{0,2})(?:\.(?:0|[1-9]\d{0,2})){3})(?::([1-9]\d{0,4}))?$/i;

function plageLocale([a, b]: number[]): boolean {
  return (
    a === 10 ||
    a === 127 ||
    (a === 172 && b >= 16 && b <= 31) ||
    (a === 192 && b === 168) ||
    (a === 169 && b === 254)
  );
}

/**
 * The base address in canonical form when it is plain http:// to an IPv4
 * address of a private, link-local or loopback range (leading zeros refused:
 * a URL parser would read them as octal and go elsewhere); else null.
 */
export function adresseMaitreAdmise(texte: string): string | null {
  const trouve = ADRESSE_HTTP_IPV4.exec(texte.trim().replace(/\/+$/, ''));
  if (!trouve) return null;
  const octets = trouve[1].split('.').map(Number);
  if (octets.some((o) => o > 255) || !plageLocale(octets)) return null;
  const port = trouve[2] === undefined ? undefined : Number(trouve[2]);
  if (port !== undefined && port > 65535) return null;
  return `http://${trouve[1]}${port === undefined ? '' : `:${port}`}`;
}
