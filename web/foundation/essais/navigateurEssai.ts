// Test doubles for the collaborator client: a web storage that can be made to
// fail, a page address and marker, and a fetch that plays a scripted list of
// answers in order and records every request it was given.
import { vi } from 'vitest';

export class StockageEssai implements Storage {
  readonly valeurs = new Map<string, string>();
  lectureEnPanne = false;
  ecritureEnPanne = false;

  get length(): number {
    return this.valeurs.size;
  }
  clear(): void {
    this.valeurs.clear();
  }
  key(index: number): string | null {
    return [...this.valeurs.keys()][index] ?? null;
  }
  getItem(cle: string): string | null {
    if (this.lectureEnPanne) throw new DOMException('refusé', 'SecurityError');
    return this.valeurs.get(cle) ?? null;
  }
  setItem(cle: string, valeur: string): void {
    if (this.ecritureEnPanne) throw new DOMException('plein', 'QuotaExceededError');
    this.valeurs.set(cle, valeur);
  }
  removeItem(cle: string): void {
    if (this.ecritureEnPanne) throw new DOMException('refusé', 'SecurityError');
    this.valeurs.delete(cle);
  }
}

export interface Navigateur {
  local: StockageEssai;
  session: StockageEssai;
}

/** A page at `adresse`; `servie` puts the owner's marker into it. */
export function installerNavigateur(adresse = 'http://192.168.1.20:5173/', servie = false, agent = ''): Navigateur {
  const local = new StockageEssai();
  const session = new StockageEssai();
  vi.stubGlobal('localStorage', local);
  vi.stubGlobal('sessionStorage', session);
  vi.stubGlobal('location', new URL(adresse));
  vi.stubGlobal('navigator', { userAgent: agent });
  vi.stubGlobal('document', {
    querySelector: (selecteur: string) => (servie && selecteur.includes('talmor-wifi-host') ? {} : null),
  });
  return { local, session };
}

type Reponse = { statut: number; corps?: unknown; type?: string } | 'reseau';

export type Etape =
  | Reponse
  /** Never answers; only the request's abort ends it. */
  | 'silence'
  /** Answers `reponse` once `apres` has settled: a request held open while the test acts. */
  | { apres: Promise<unknown>; reponse: Reponse };

export interface AppelFetch {
  url: string;
  methode: string;
  entetes: Record<string, string>;
  corps: unknown;
  cache: RequestCache | undefined;
}

export function repondre(statut: number, corps: unknown = {}, type = 'application/json; charset=utf-8'): Etape {
  return { statut, corps, type };
}

export function scripterFetch(...etapes: Etape[]): AppelFetch[] {
  const appels: AppelFetch[] = [];
  const fetchScripte = async (url: string, init: RequestInit = {}): Promise<Response> => {
    const entetes = Object.fromEntries(new Headers(init.headers).entries());
    const corps = typeof init.body === 'string' ? (JSON.parse(init.body) as unknown) : init.body;
    appels.push({ url, methode: init.method ?? 'GET', entetes, corps, cache: init.cache });
    let etape = etapes.shift();
    if (etape === undefined) throw new Error(`requête imprévue : ${url}`);
    if (typeof etape === 'object' && 'apres' in etape) {
      await etape.apres;
      etape = etape.reponse;
    }
    if (etape === 'reseau') throw new TypeError('Failed to fetch');
    if (etape === 'silence') {
      return new Promise<Response>((_resoudre, rejeter) => {
        init.signal?.addEventListener('abort', () => rejeter(new DOMException('interrompu', 'AbortError')));
      });
    }
    const texte = typeof etape.corps === 'string' ? etape.corps : JSON.stringify(etape.corps ?? {});
    return new Response(texte, {
      status: etape.statut,
      headers: { 'Content-Type': etape.type ?? 'application/json; charset=utf-8' },
    });
  };
  vi.stubGlobal('fetch', vi.fn(fetchScripte));
  return appels;
}
