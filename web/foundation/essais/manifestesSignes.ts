// Test helpers: key pairs and manifests signed here; nothing uses the publisher's keys.
import nacl from 'tweetnacl';
import { vi } from 'vitest';
import { StockageEssai } from './navigateurEssai';
import { texteSigneManifeste, type ManifesteMiseAJour } from '../maj/manifeste';

export interface PaireCles {
  publique: string;
  secrete: Uint8Array;
}

export function paireCles(graine: number): PaireCles {
  const paire = nacl.sign.keyPair.fromSeed(new Uint8Array(32).fill(graine));
  return { publique: Buffer.from(paire.publicKey).toString('base64url'), secrete: paire.secretKey };
}

export const EMPREINTE = 'ab'.repeat(32);

export function signer(manifeste: ManifesteMiseAJour, cle: PaireCles): string {
  const signature = nacl.sign.detached(new TextEncoder().encode(texteSigneManifeste(manifeste)), cle.secrete);
  return Buffer.from(signature).toString('base64url');
}

export function manifesteSigne(cle: PaireCles, champs: ManifesteMiseAJour = {}): ManifesteMiseAJour {
  const manifeste: ManifesteMiseAJour = {
    ok: true,
    latest_version: '2.3.0',
    slug: 'terres-vives',
    version_code: 230,
    sha256_binaire: EMPREINTE,
    statut_certification: 'CERTIFIEE_100_POURCENT',
    platform: 'windows',
    filename: 'TALMOR_terres-vives_v2.3.0.exe',
    download_url: 'https://talmor.example/telechargements/TALMOR_terres-vives_v2.3.0.exe',
    size_bytes: 2048,
    ...champs,
  };
  return { ...manifeste, signature_ed25519_v2: signer(manifeste, cle) };
}

/** An in-memory local storage for tests that run without a page. */
export function stockageMemoire(): StockageEssai {
  const stockage = new StockageEssai();
  vi.stubGlobal('localStorage', stockage);
  return stockage;
}
