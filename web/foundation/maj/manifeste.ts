import nacl from 'tweetnacl';
import { configApplication } from '../configuration/configApplication';
import { base64VersOctets } from '../hote/base64';

/** The publisher's update manifest; every key may be missing or of another type on the wire. */
export interface ManifesteMiseAJour {
  ok?: unknown;
  latest_version?: unknown;
  message?: unknown;
  slug?: unknown;
  version_code?: unknown;
  sha256_binaire?: unknown;
  signature_ed25519_v2?: unknown;
  statut_certification?: unknown;
  platform?: unknown;
  filename?: unknown;
  download_url?: unknown;
  size_bytes?: unknown;
}

export type VerificationManifeste = { valide: true } | { valide: false; raison: string };

export const STATUT_CERTIFIE = 'CERTIFIEE_100_POURCENT';

export const RAISONS_MANIFESTE = {
  nonCertifie: "Cette version n'est pas encore certifiée à 100 % par TALMOR.",
  empreinte: 'Empreinte de sécurité SHA-256 absente ou invalide.',
  signatureTronquee: 'Signature numérique Ed25519 absente ou tronquée.',
  signatureRefusee: 'Signature numérique Ed25519 refusée par votre application.',
} as const;

export const texteDe = (valeur: unknown): string => (typeof valeur === 'string' ? valeur : '');

/** The installer digest as the signed text and the download check use it. */
export function empreinteAttendue(manifeste: ManifesteMiseAJour): string {
  return texteDe(manifeste.sha256_binaire).trim().toLowerCase();
}

/** Base64url (or standard base64) to bytes; null when the text does not decode. */
export function base64UrlVersOctets(texte: string): Uint8Array | null {
  try {
    let standard = texte.replace(/-/g, '+').replace(/_/g, '/');
    while (standard.length % 4 !== 0) standard += '=';
    return base64VersOctets(standard);
  } catch {
    return null;
  }
}

/** "slug|latest_version|version_code|digest", the text the publisher signs. */
export function texteSigneManifeste(manifeste: ManifesteMiseAJour): string {
  const brut = manifeste.version_code;
  const code = typeof brut === 'number' || typeof brut === 'string' ? Number(brut) : 0;
  const codeDecimal = Number.isFinite(code) && code !== 0 ? String(code) : '0';
  return [texteDe(manifeste.slug), texteDe(manifeste.latest_version), codeDecimal, empreinteAttendue(manifeste)].join('|');
}

/** The security check of a manifest; the first rule that fails gives the reason. */
export function verifierManifeste(
  manifeste: ManifesteMiseAJour,
  cles: readonly string[] = configApplication.clesPubliquesBase64Url,
): VerificationManifeste {
  if (manifeste.statut_certification !== STATUT_CERTIFIE) return { valide: false, raison: RAISONS_MANIFESTE.nonCertifie };
  if (!/^[0-9a-f]{64}$/.test(empreinteAttendue(manifeste))) return { valide: false, raison: RAISONS_MANIFESTE.empreinte };
  const signature = base64UrlVersOctets(texteDe(manifeste.signature_ed25519_v2).trim());
  if (signature?.length !== 64) return { valide: false, raison: RAISONS_MANIFESTE.signatureTronquee };

  const message = new TextEncoder().encode(texteSigneManifeste(manifeste));
  for (const cle of cles) {
    const octetsCle = base64UrlVersOctets(cle);
    if (octetsCle?.length !== 32) continue;
    if (nacl.sign.detached.verify(message, signature, octetsCle)) return { valide: true };
  }
  return { valide: false, raison: RAISONS_MANIFESTE.signatureRefusee };
}
