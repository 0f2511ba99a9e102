// Installing a verified update: checked again, a pre-update copy of the data,
// then the installer downloaded, compared with the signed digest and started
// by the host, or saved by the page where there is no host.
import { configApplication } from '../configuration/configApplication';
import { octetsVersBase64 } from '../hote/base64';
import { enregistrerFichier } from '../hote/fichiers';
import { hoteBureau, texteErreur } from '../hote/hote';
import { journaliser } from '../journal/journal';
import { octetsVersHex, sha256 } from '../secrets/crypto';
import { sauvegardePreventive } from './copiePreventive';
import { empreinteAttendue, texteDe, verifierManifeste, type ManifesteMiseAJour } from './manifeste';
import { slugApplication } from './verification';

/** Percentage, megabytes received and expected (0 when unknown), and the step's French text. */
export type Progression = (pourcentage: number, recuMo: number, totalMo: number, etape: string) => void;

export interface ResultatTelechargementMaj {
  ok: boolean;
  lancee: boolean;
  chemin: string;
  message: string;
}

export interface ResultatInstallationMaj {
  ok: boolean;
  cheminLocal: string;
  message: string;
}

const OCTETS_PAR_MO = 1_048_576;
const enMo = (octets: number) => Math.round((octets / OCTETS_PAR_MO) * 100) / 100;

export async function empreinteSha256Octets(octets: Uint8Array): Promise<string> {
  return octetsVersHex(await sha256(octets));
}

/** The host downloads, checks and starts the installer; the page never holds its bytes. */
export async function telechargerEtLancerMaj(options: {
  url: string;
  nomFichier: string;
  sha256Attendu: string;
  onProgression?: (pourcentage: number, recuMo: number, totalMo: number) => void;
}): Promise<ResultatTelechargementMaj> {
  const hote = hoteBureau();
  if (!hote) return { ok: false, lancee: false, chemin: '', message: 'Support natif indisponible.' };
  const { url, nomFichier, sha256Attendu, onProgression } = options;
  try {
    onProgression?.(20, 0, 0);
    const texte = await hote.invoke('telecharger_et_lancer_maj_exe', { url, nomFichier, sha256Attendu });
    onProgression?.(100, 0, 0);
    const reponse: unknown = JSON.parse(String(texte));
    if (typeof reponse !== 'object' || reponse === null) throw new Error('réponse illisible');
    const { ok, path, message } = reponse as Record<string, unknown>;
    return {
      ok: ok === true,
      lancee: ok === true,
      chemin: texteDe(path),
      message: texteDe(message) || 'Installeur Windows vérifié et lancé.',
    };
  } catch (erreur) {
    return { ok: false, lancee: false, chemin: '', message: `Échec de la mise à jour Windows : ${texteErreur(erreur)}` };
  }
}

function nomInstalleur(manifeste: ManifesteMiseAJour): string {
  const nom = texteDe(manifeste.filename);
  if (nom) return nom;
  const extension = manifeste.platform === 'windows' ? '.exe' : '.bin';
  return `TALMOR_${slugApplication()}_v${texteDe(manifeste.latest_version)}${extension}`;
}

const COUPE = 'Le téléchargement a été coupé avant la fin. Vos données sont intactes : appuyez sur Réessayer.';

async function telechargerParLaPage(
  manifeste: ManifesteMiseAJour,
  nomFichier: string,
  attendu: string,
  utilisateur: string,
  progression: Progression,
): Promise<ResultatInstallationMaj> {
  const version = texteDe(manifeste.latest_version);
  let octets: Uint8Array;
  try {
    const reponse = await fetch(texteDe(manifeste.download_url));
    if (reponse.status < 200 || reponse.status > 299 || !reponse.body) {
      return { ok: false, cheminLocal: '', message: `Le téléchargement a été interrompu (code ${reponse.status}). Appuyez sur Réessayer.` };
    }
    const taille = Number(reponse.headers.get('Content-Length')) || Number(manifeste.size_bytes) || 0;
    const morceaux: Uint8Array[] = [];
    let recus = 0;
    const lecteur = reponse.body.getReader();
    for (let lu = await lecteur.read(); !lu.done; lu = await lecteur.read()) {
      morceaux.push(lu.value);
      recus += lu.value.length;
      const pourcentage = taille > 0 ? Math.min(96, Math.round((recus * 100) / taille)) : 60;
      const etape = `Téléchargement : ${enMo(recus)} Mo${taille > 0 ? ` / ${enMo(taille)} Mo` : ''}`;
      progression(pourcentage, enMo(recus), enMo(taille), etape);
    }
    octets = new Uint8Array(recus);
    let position = 0;
    for (const morceau of morceaux) {
      octets.set(morceau, position);
      position += morceau.length;
    }
  } catch {
    return { ok: false, cheminLocal: '', message: COUPE };
  }

  progression(98, enMo(octets.length), enMo(octets.length), "Contrôle d'intégrité SHA-256 et signature…");
  const empreinte = await empreinteSha256Octets(octets);
  if (empreinte !== attendu) {
    return {
      ok: false,
      cheminLocal: '',
      message:
        'Contrôle de sécurité refusé : le fichier reçu a été endommagé sur le réseau et a été supprimé. Vos données sont intactes.',
    };
  }
  const enregistrement = await enregistrerFichier(nomFichier, 'application/octet-stream', octetsVersBase64(octets), true);
  progression(100, enMo(octets.length), enMo(octets.length), 'Mise à jour vérifiée prête.');
  if (!enregistrement.ok) return { ok: false, cheminLocal: '', message: enregistrement.message };
  await journaliser(utilisateur, 'TELECHARGEMENT_MAJ_VERIFIEE', version, empreinte.slice(0, 16));
  return {
    ok: true,
    cheminLocal: enregistrement.chemin ?? nomFichier,
    message: `Fichier de mise à jour v${version} vérifié (SHA-256 conforme) et enregistré. Ouvrez-le pour terminer l'installation sans perdre vos données.`,
  };
}

/** Raises only when the store fails (pre-update copy or journal entry). */
export async function installerMiseAJour(options: {
  manifeste: ManifesteMiseAJour;
  utilisateur?: string;
  onProgression?: Progression;
  cles?: readonly string[];
}): Promise<ResultatInstallationMaj> {
  const { manifeste, utilisateur = 'proprietaire', cles = configApplication.clesPubliquesBase64Url } = options;
  const progression: Progression = (...etat) => options.onProgression?.(...etat);

  const verification = verifierManifeste(manifeste, cles);
  if (!verification.valide) return { ok: false, cheminLocal: '', message: verification.raison };

  progression(2, 0, 0, 'Sauvegarde locale préventive de vos données avant la mise à jour…');
  await sauvegardePreventive(utilisateur);

  const attendu = empreinteAttendue(manifeste);
  const nomFichier = nomInstalleur(manifeste);
  if (!hoteBureau()) return telechargerParLaPage(manifeste, nomFichier, attendu, utilisateur, progression);

  progression(5, 0, 0, 'Téléchargement sécurisé de la mise à jour…');
  const resultat = await telechargerEtLancerMaj({
    url: texteDe(manifeste.download_url),
    nomFichier,
    sha256Attendu: attendu,
    onProgression: (p, recuMo, totalMo) => progression(p, recuMo, totalMo, `Téléchargement en cours (${p} %)…`),
  });
  if (resultat.ok) {
    await journaliser(utilisateur, 'INSTALLATION_MAJ_VERIFIEE', texteDe(manifeste.latest_version), attendu.slice(0, 16));
  }
  return { ok: resultat.ok, cheminLocal: resultat.chemin, message: resultat.message };
}
